// The Batch section's two ways to fill both row areas at once: a numbered run, and the first two
// columns of a spreadsheet file (chosen here, or dropped anywhere on the section).
import { Field, Toggle } from "../fields";
import type { BatchFillProps, BatchFillState, FillTool } from "./fill-state";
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

/** Applies a fill's result: new rows with a short count, or the refusal with the rows unchanged. */
export function applyRows(props: BatchFillProps, result: RowsResult, tool: FillTool, source = "") {
  const message = (text: string, error: boolean) => (current: BatchFillState) => ({
    ...current,
    message: { tool, text, error },
  });
  if (!result.ok) {
    props.setFill(message(result.error, true));
    return;
  }
  props.setRows(result.topRows, result.bottomRows);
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
  }));
}

export async function fillFromFile(props: BatchFillProps, file: File) {
  applyRows(props, await loadRowsFile(file, props.fill.skipHeader), "file", ` from ${file.name}`);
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
      <FillMessage fill={fill} tool="run" />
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
          onToggle={(skipHeader) => setFill((current) => ({ ...current, skipHeader }))}
        />
      </div>
      <p class="batch-fill-hint">
        Or drop a .csv or .tsv file here. The first two columns fill the rows; line breaks inside a
        cell become spaces.
      </p>
      <FillMessage fill={fill} tool="file" />
    </div>
  );
}

function FillMessage({ fill, tool }: { fill: BatchFillState; tool: FillTool }) {
  const message = fill.message;
  if (message?.tool !== tool) return null;
  return (
    <p
      class={`batch-fill-message${message.error ? " error" : message.warning ? " warning" : ""}`}
      role="status"
    >
      {message.text}
    </p>
  );
}
