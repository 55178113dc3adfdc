import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { textOf, type LabelSettings } from "../settings";
import { applyRows, BatchFill, FillMessage } from "./batch-fill/batch-fill";
import { useRowsFileDrop } from "./batch-fill/drop-target";
import type { BatchFillProps } from "./batch-fill/fill-state";
import { capRows, cappedRowsMessage } from "./batch-fill/row-cap";
import { unequalRows, unequalRowsText } from "./batch-check";
import { SectionTitle } from "./section-title";

interface BatchPanelProps {
  settings: LabelSettings;
  count: number;
  clampedIndex: number;
  /** The label an interrupted batch goes on from, while there is one. */
  resumeFrom: number | undefined;
  busy: boolean;
  onResume: () => void;
  update: (fields: Partial<LabelSettings>) => void;
  setBatchIndex: (index: number) => void;
  fill: Omit<BatchFillProps, "setRows" | "rows">;
  /** A row to put the cursor on once the panel shows, asked for by a text section. */
  editRow?: RowToEdit;
  onRowEdited?: () => void;
}

export interface RowToEdit {
  key: "batchTopRows" | "batchBottomRows";
  /** Counted from 0. */
  index: number;
}

/** Where line `index` of a row text starts and ends (CR LF and CR end a line as LF does). */
export function lineRange(text: string, index: number): [number, number] {
  const ends = /\r\n|\r|\n/g;
  let start = 0;
  for (let line = 0; line < index; line += 1) {
    const found = ends.exec(text);
    if (!found) return [text.length, text.length];
    start = found.index + found[0].length;
  }
  ends.lastIndex = start;
  const next = ends.exec(text);
  return [start, next ? next.index : text.length];
}

export function BatchPanel({
  settings,
  count,
  clampedIndex,
  resumeFrom,
  busy,
  onResume,
  update,
  setBatchIndex,
  fill,
  editRow,
  onRowEdited,
}: BatchPanelProps) {
  const areas = {
    batchTopRows: useRef<HTMLTextAreaElement>(null),
    batchBottomRows: useRef<HTMLTextAreaElement>(null),
  };
  useLayoutEffect(() => {
    if (!editRow) return;
    const area = areas[editRow.key].current;
    if (area) {
      const [start, end] = lineRange(area.value, editRow.index);
      area.focus();
      area.setSelectionRange(start, end);
    }
    onRowEdited?.();
  });
  const shown = count > 0 ? clampedIndex + 1 : 0;
  const unequal = unequalRows(settings);
  const fillProps: BatchFillProps = {
    ...fill,
    rows: [settings.batchTopRows, settings.batchBottomRows],
    setRows: (batchTopRows, batchBottomRows) => {
      update({ batchTopRows, batchBottomRows } as Partial<LabelSettings>);
      setBatchIndex(0);
    },
  };
  const drop = useRowsFileDrop(fillProps);
  // Said when a row area was cut to the batch's limit; the next change of rows takes it away.
  const [capped, setCapped] = useState<string | null>(null);
  const rowsInput =
    (key: "batchTopRows" | "batchBottomRows", caption: string) => (event: Event) => {
      const area = event.currentTarget as HTMLTextAreaElement;
      const cut = capRows(area.value);
      setCapped(cut ? cappedRowsMessage(caption, cut.total) : null);
      update({ [key]: cut ? cut.text : area.value });
    };
  // Two spreadsheet columns pasted into either area fill both, as a rows file does.
  const onPaste = (event: ClipboardEvent) => {
    const pasted = event.clipboardData?.getData("text/plain") ?? "";
    if (!pasted.includes("\t")) return;
    event.preventDefault();
    void import("./batch-fill/rows-file").then(({ rowsFromText }) =>
      applyRows(
        fillProps,
        rowsFromText(pasted, { name: "The pasted text", tabSeparated: true, skipHeader: false }),
        "paste",
        " from the pasted columns",
      ),
    );
  };
  return (
    <section
      class={drop.over ? "form-section batch-section drop-over" : "form-section batch-section"}
      {...drop.handlers}
    >
      <SectionTitle
        title="Batch"
        description="Paste matching spreadsheet columns and preview each label."
      />
      <div class="batch-grid">
        <label class="field">
          <span>Top text rows</span>
          <textarea
            ref={areas.batchTopRows}
            onPaste={onPaste}
            value={textOf(settings.batchTopRows)}
            onInput={rowsInput("batchTopRows", "Top text rows")}
          />
        </label>
        <label class="field">
          <span>Bottom text rows</span>
          <textarea
            ref={areas.batchBottomRows}
            onPaste={onPaste}
            value={textOf(settings.batchBottomRows)}
            onInput={rowsInput("batchBottomRows", "Bottom text rows")}
          />
        </label>
      </div>
      {capped && (
        <p class="batch-fill-message" role="status">
          {capped}
        </p>
      )}
      <FillMessage {...fillProps} tool="paste" />
      {unequal && (
        <p class="batch-unequal" role="status">
          {unequalRowsText(unequal)}
        </p>
      )}
      <div class="batch-actions">
        <button
          type="button"
          disabled={!(count > 0 && clampedIndex > 0)}
          onClick={() => setBatchIndex(Math.max(0, clampedIndex - 1))}
        >
          Previous
        </button>
        <span class="batch-counter">
          Batch: {shown} / {count}
        </span>
        <button
          type="button"
          disabled={!(count > 0 && clampedIndex + 1 < count)}
          onClick={() => setBatchIndex(Math.min(count - 1, clampedIndex + 1))}
        >
          Next
        </button>
      </div>
      {resumeFrom !== undefined && (
        <div class="batch-actions">
          <button type="button" class="resume-batch" disabled={busy} onClick={onResume}>
            Resume from label {resumeFrom}
          </button>
        </div>
      )}
      <BatchFill {...fillProps} />
    </section>
  );
}
