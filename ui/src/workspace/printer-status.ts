// What the printer says of itself (printer_status, over SNMP) and what the print actions make of
// it: a print the printer cannot make is refused before a byte is sent, a label the printer
// reports an error for fails, and an address that gave no status costs its wait once.
import { errorText } from "../error-text";
import type { Host, PrinterStatus, StatusAnswer } from "../host";
import { findMediaProfile } from "../printer/media";
import { numberOr, textOf, type LabelSettings } from "../settings";

export type StatusHost = Pick<Host, "printerStatus">;

/** A status read, with when and of which printer. */
export interface StatusReading {
  answer: StatusAnswer;
  at: Date;
  address: string;
}

/** How long a busy printer (printing, a buffer full) is waited for, and how often it is asked. */
export const BUSY_WAIT_MS = 15_000;
export const BUSY_POLL_MS = 100;

/** The community as the host takes it: at most 255 bytes, no control characters. */
export function communityProblem(text: string): string | undefined {
  if (new TextEncoder().encode(text).length > 255)
    return "The SNMP community is longer than 255 bytes.";
  // eslint-disable-next-line no-control-regex
  if (/[\u0000-\u001f\u007f]/.test(text)) return "The SNMP community holds a control character.";
  return undefined;
}

/** A print the printer cannot make, or a label it reports an error for. */
export class PrinterRefusal extends Error {
  constructor(
    /** "the printer reports cover open", without a capital or a full stop. */
    readonly reason: string,
    /**
     * The media that print on the loaded roll, when the roll was the trouble: several where the
     * status cannot tell rolls of one width apart (white and black/red 62 mm tape).
     */
    readonly loadedMedia: readonly string[] = [],
  ) {
    super(reason);
  }
}

function statusKey(settings: LabelSettings): string {
  return JSON.stringify([
    textOf(settings.printerIp).trim(),
    numberOr(settings.printerSnmpPort, 161),
    textOf(settings.printerSnmpCommunity),
  ]);
}

/** The printer's model, roll and state in a few words: "QL-820NWB, 62 mm continuous tape: ready". */
export function statusSummary(status: PrinterStatus): string {
  const state =
    status.errors.length > 0
      ? status.errors.join(", ")
      : status.busy.length > 0
        ? status.busy.join(", ")
        : "ready";
  return `${status.model}, ${status.roll.name}: ${state}`;
}

/** Why the printer cannot print `label` now, or undefined when it can (busy aside). */
export function refusalFor(
  status: PrinterStatus,
  label: LabelSettings,
): PrinterRefusal | undefined {
  const rollLoaded = status.roll.kind !== "none";
  const medium = textOf(label.media);
  if (rollLoaded && !status.media.includes(medium)) {
    const profile = findMediaProfile(medium);
    const wanted = profile ? profile.label : medium;
    return new PrinterRefusal(
      `the printer has ${status.roll.name} loaded; the label is set up for ${wanted}`,
      status.media,
    );
  }
  if (status.errors.length > 0) {
    return new PrinterRefusal(`the printer reports ${status.errors.join(", ")}`);
  }
  return undefined;
}

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Reads the printer's status for the actions and remembers what it must: the last reading (for
 * the Printer section) and each address that gave none, which is not asked again until its
 * address changes or a connection test asks.
 */
export class StatusReader {
  /** The address that last gave no status; forgotten once another is asked. */
  private unavailable: string | undefined;

  constructor(
    private readonly host: StatusHost,
    private readonly onReading: (reading: StatusReading) => void = () => {},
  ) {}

  /** Forgets that this address gave no status: the next read asks it again. */
  forget(settings: LabelSettings) {
    if (this.unavailable === statusKey(settings)) this.unavailable = undefined;
  }

  /** The status, or undefined when this address gave none before (nothing is asked then). */
  async read(settings: LabelSettings): Promise<StatusAnswer | undefined> {
    const key = statusKey(settings);
    if (this.unavailable === key) return undefined;
    this.unavailable = undefined;
    let answer: StatusAnswer;
    try {
      answer = await this.host.printerStatus(
        textOf(settings.printerIp),
        numberOr(settings.printerSnmpPort, 161),
        textOf(settings.printerSnmpCommunity),
      );
    } catch (error) {
      answer = { available: false, why: errorText(error) };
    }
    if (!answer.available) this.unavailable = key;
    this.onReading({ answer, at: new Date(), address: textOf(settings.printerIp).trim() });
    return answer;
  }

  /**
   * Before a label is sent, given the read begun while it was drawn: refuses a print the printer
   * cannot make, and waits (within BUSY_WAIT_MS) while it is busy. No status: nothing to check.
   */
  async checkBefore(label: LabelSettings, begun: Promise<StatusAnswer | undefined>) {
    let answer = await begun;
    const deadline = Date.now() + BUSY_WAIT_MS;
    for (;;) {
      if (!answer?.available) return;
      const refusal = refusalFor(answer, label);
      if (refusal) throw refusal;
      if (answer.busy.length === 0) return;
      if (Date.now() >= deadline) {
        throw new PrinterRefusal(`the printer stays busy (${answer.busy.join(", ")})`);
      }
      await pause(BUSY_POLL_MS);
      answer = await this.read(label);
    }
  }

  /**
   * After a label was sent: reads the status until the printer is back to waiting (within
   * BUSY_WAIT_MS), and fails with the errors it reports.
   */
  async checkAfter(label: LabelSettings) {
    const deadline = Date.now() + BUSY_WAIT_MS;
    for (;;) {
      const answer = await this.read(label);
      if (!answer?.available) return;
      if (answer.errors.length > 0) {
        throw new PrinterRefusal(`the printer reports ${answer.errors.join(", ")}`);
      }
      if (answer.phase === "waiting" && answer.busy.length === 0) return;
      if (Date.now() >= deadline) return;
      await pause(BUSY_POLL_MS);
    }
  }
}
