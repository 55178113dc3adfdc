// "Find Printers": asks the host to search the local network (only when clicked) and lists the QL
// printers found; "Use" points the Printer IP and port at one. Names and models come from the
// network and are shown as text, never as markup.
import { useState } from "preact/hooks";
import type { FoundPrinter, SearchAnswer } from "../host";
import { errorText } from "../error-text";

type Search =
  | { phase: "idle" }
  | { phase: "searching" }
  | { phase: "done"; answer: SearchAnswer }
  | { phase: "failed"; error: string };

function foundByText(printer: FoundPrinter): string {
  return printer.foundBy.join(" and ");
}

/** What the search tried, in words, for the sentence shown when nothing was found. */
function triedText(answer: SearchAnswer): string {
  const tried: string[] = [];
  if (answer.dnsSd.problem === null) tried.push(`a DNS-SD search for ${answer.dnsSd.service}`);
  if (answer.snmp.targets.length > 0) {
    tried.push(`an SNMP query to ${answer.snmp.targets.join(", ")}`);
  }
  return tried.join(" or ");
}

/** The one sentence shown when no printer was found: what was tried, what to check. */
export function nothingFoundText(answer: SearchAnswer): string {
  const tried = triedText(answer);
  const check =
    "check that the printer is switched on and on the same network as this computer, with SNMP enabled";
  const typed = "you can still type its address into Printer IP";
  if (!tried) {
    return `No search could run (no network to search), so no printer was found: ${check}; ${typed}.`;
  }
  return `No QL printer answered ${tried}: ${check}; ${typed}.`;
}

/** Footnotes under the list: a way of searching that could not run, and why. */
export function searchFootnotes(answer: SearchAnswer): string[] {
  const notes: string[] = [];
  if (answer.dnsSd.problem !== null) {
    notes.push(`DNS-SD could not search (${answer.dnsSd.problem}); the SNMP search still ran.`);
  }
  if (answer.snmp.problem !== null) {
    notes.push(`The SNMP query could not be sent (${answer.snmp.problem}).`);
  } else if (answer.snmp.targets.length === 0) {
    notes.push("No network interface was up for the SNMP query.");
  }
  return notes;
}

interface PrinterFinderProps {
  findPrinters: () => Promise<SearchAnswer>;
  /** The address and port in use, so that the row pointed at says so. */
  printerIp: string;
  printerPort: number;
  use: (printer: FoundPrinter) => void;
}

export function PrinterFinder({ findPrinters, printerIp, printerPort, use }: PrinterFinderProps) {
  const [search, setSearch] = useState<Search>({ phase: "idle" });
  const searching = search.phase === "searching";

  const find = async () => {
    setSearch({ phase: "searching" });
    try {
      setSearch({ phase: "done", answer: await findPrinters() });
    } catch (error) {
      setSearch({ phase: "failed", error: errorText(error) });
    }
  };

  return (
    <div class="printer-finder">
      <div class="finder-actions">
        <button type="button" disabled={searching} onClick={() => void find()}>
          Find Printers
        </button>
        {searching && (
          <span class="finder-note" role="status">
            Searching the local network for QL printers...
          </span>
        )}
      </div>
      {search.phase === "failed" && (
        <p class="finder-note" role="status">
          Search failed: {search.error}
        </p>
      )}
      {search.phase === "done" && (
        <FoundList
          answer={search.answer}
          printerIp={printerIp}
          printerPort={printerPort}
          use={use}
        />
      )}
    </div>
  );
}

function FoundList({
  answer,
  printerIp,
  printerPort,
  use,
}: {
  answer: SearchAnswer;
  printerIp: string;
  printerPort: number;
  use: (printer: FoundPrinter) => void;
}) {
  const notes = searchFootnotes(answer);
  return (
    <div class="found-printers">
      {answer.printers.length === 0 ? (
        <p class="finder-note" role="status">
          {nothingFoundText(answer)}
        </p>
      ) : (
        <ul class="found-list">
          {answer.printers.map((printer) => {
            const inUse =
              printer.address === printerIp.trim() && printer.port === Number(printerPort);
            return (
              <li class="found-printer" key={printer.address}>
                <div class="found-head">
                  <span class="found-name">{printer.name}</span>
                  {inUse ? (
                    <span class="found-in-use">In use</span>
                  ) : (
                    <button
                      type="button"
                      aria-label={`Use ${printer.name} (${printer.address})`}
                      onClick={() => use(printer)}
                    >
                      Use
                    </button>
                  )}
                </div>
                <div class="found-facts">
                  <span class="found-model">{printer.model}</span>
                  <span class="found-address">{`${printer.address}:${printer.port}`}</span>
                </div>
                <div class="found-facts">
                  <span class="found-roll">{printer.roll || "roll not reported"}</span>
                  <span class="found-state">{printer.state || "state not reported"}</span>
                  <span class="found-by">{`found by ${foundByText(printer)}`}</span>
                </div>
              </li>
            );
          })}
        </ul>
      )}
      {notes.map((note) => (
        <p class="finder-footnote" key={note}>
          {note}
        </p>
      ))}
    </div>
  );
}
