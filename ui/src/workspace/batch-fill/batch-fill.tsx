// The Batch section's two ways to fill both row areas at once: a numbered run, and the first two
// columns of a spreadsheet file (chosen here, or dropped anywhere on the section).
import { Field, Toggle } from "../fields";
import { batchLabels } from "../../settings";
import {
  sameRowTexts,
  type BatchFillProps,
  type BatchFillState,
  type FillTool,
  type RowTexts,
} from "./fill-state";
import { loadRowsFile } from "./load-rows-file";
import { expandNumberedRun, type NumberedRunInput, type RowsResult } from "./numbered-run";
import "./batch-fill.css";

const RUN_FIELDS: readonly { label: string; key: keyof NumberedRunInput; numeric?: true }[] = [
  { label: "Top pattern", key: "topPattern" },
  { label: "Bottom pattern", key: "bottomPattern" },
  { label: "From", key: "start", numeric: true },
  { label: "To", key: "end", numeric: true },
  { label: "Step", key: "step", numeric: true },
];

/**
 * Applies a fill's result: new rows with a short count, or the refusal with the rows unchanged.
 * Rows it replaces can be had back once with Undo (`undoTo` gives which, when not those on show).
 */
export function applyRows(
  props: BatchFillProps,
  result: RowsResult,
  tool: FillTool,
  source = "",
  undoTo: RowTexts = props.rows,
) {
  const message = (text: string, error: boolean) => (current: BatchFillState) => ({
    ...current,
    message: { tool, text, error },
  });
  if (!result.ok) {
    props.setFill(message(result.error, true));
    return;
  }
  props.setRows(result.topRows, result.bottomRows);
  const filled: RowTexts = [result.topRows, result.bottomRows];
  const hadRows = batchLabels(undoTo[0], undoTo[1]).length > 0 && !sameRowTexts(undoTo, filled);
  const rows = result.count === 1 ? "1 row" : `${result.count} rows`;
  const warnings = result.warnings ?? [];
  props.setFill((current) => ({
    ...current,
    message: {
      tool,
      text: [`Filled ${rows}${source}.`, ...warnings].join(" "),
      error: false,
      warning: warnings.length > 0,
    },
    undo: hadRows ? { previous: undoTo, filled } : undefined,
  }));
}

export async function fillFromFile(
  props: BatchFillProps,
  file: File,
  skipHeader = props.fill.skipHeader,
  undoTo?: RowTexts,
) {
  const result = await loadRowsFile(file, skipHeader);
  applyRows(props, result, "file", ` from ${file.name}`, undoTo);
  if (result.ok) {
    const filled: RowTexts = [result.topRows, result.bottomRows];
    props.setFill((current) => ({ ...current, file: { file, filled } }));
  }
}

/** The header choice, applied at once to the file last loaded while its rows are still shown. */
function setSkipHeader(props: BatchFillProps, skipHeader: boolean) {
  const { fill, setFill, rows } = props;
  setFill((current) => ({ ...current, skipHeader }));
  if (fill.file && sameRowTexts(fill.file.filled, rows)) {
    // Undo still goes back to the rows from before the file, not to its other reading.
    const undoTo =
      fill.undo && sameRowTexts(fill.undo.filled, rows) ? fill.undo.previous : ["", ""];
    void fillFromFile(props, fill.file.file, skipHeader, undoTo as RowTexts);
  }
}

export function BatchFill(props: BatchFillProps) {
  const { fill, setFill } = props;
  const setRunField = (key: keyof NumberedRunInput, value: string) =>
    setFill((current) => ({ ...current, run: { ...current.run, [key]: value } }));
  return (
    <div class="batch-fill">
      <h3>Numbered rows</h3>
      <div class="batch-fill-run">
        {RUN_FIELDS.map(({ label, key, numeric }) => (
          <Field key={key} label={label}>
            <input
              type="text"
              inputMode={numeric ? "numeric" : undefined}
              value={fill.run[key]}
              onInput={(event) => setRunField(key, event.currentTarget.value)}
            />
          </Field>
        ))}
        <button type="button" onClick={() => applyRows(props, expandNumberedRun(fill.run), "run")}>
          Fill Rows
        </button>
      </div>
      <p class="batch-fill-hint">
        Write {"{n}"} for the number, or {"{n:03}"} for 001, 002, …
      </p>
      <FillMessage {...props} tool="run" />
      <h3>Rows from a file</h3>
      <div class="batch-fill-file">
        <label class="file-button">
          <input
            type="file"
            title="Choose a .csv or .tsv file"
            accept=".csv,.tsv,text/csv,text/tab-separated-values"
            onChange={(event) => {
              const input = event.currentTarget;
              const file = input.files?.[0];
              // Cleared so that choosing the same file again, once it is fixed, loads it again.
              input.value = "";
              if (file) void fillFromFile(props, file);
            }}
          />
          Choose File
        </label>
        <Toggle
          label="First row is a header"
          checked={fill.skipHeader}
          onToggle={(skipHeader) => setSkipHeader(props, skipHeader)}
        />
      </div>
      <p class="batch-fill-hint">
        Or drop a .csv or .tsv file here. The first two columns fill the rows; line breaks inside a
        cell become spaces.
      </p>
      <FillMessage {...props} tool="file" />
    </div>
  );
}

/** The last message of `tool`, with Undo while the rows it filled are still there. */
export function FillMessage({
  fill,
  tool,
  setFill,
  setRows,
  rows,
}: BatchFillProps & { tool: FillTool }) {
  const message = fill.message;
  if (message?.tool !== tool) return null;
  const undo = fill.undo && sameRowTexts(fill.undo.filled, rows) ? fill.undo : undefined;
  return (
    <div class="batch-fill-result">
      <p
        class={`batch-fill-message${message.error ? " error" : message.warning ? " warning" : ""}`}
        role="status"
      >
        {message.text}
      </p>
      {undo && (
        <button
          type="button"
          class="batch-fill-undo"
          onClick={() => {
            setRows(undo.previous[0], undo.previous[1]);
            setFill((current) => ({
              ...current,
              undo: undefined,
              message: { tool, text: "The rows from before are back.", error: false },
            }));
          }}
        >
          Undo
        </button>
      )}
    </div>
  );
}
