import { useState } from "preact/hooks";
import { textOf, type LabelSettings } from "../settings";
import { BatchFill } from "./batch-fill/batch-fill";
import { useRowsFileDrop } from "./batch-fill/drop-target";
import type { BatchFillProps } from "./batch-fill/fill-state";
import { capRows, cappedRowsMessage } from "./batch-fill/row-cap";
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
  fill: Omit<BatchFillProps, "setRows">;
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
}: BatchPanelProps) {
  const shown = count > 0 ? clampedIndex + 1 : 0;
  const fillProps: BatchFillProps = {
    ...fill,
    setRows: (batchTopRows, batchBottomRows) => {
      update({ batchTopRows, batchBottomRows });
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
            value={textOf(settings.batchTopRows)}
            onInput={rowsInput("batchTopRows", "Top text rows")}
          />
        </label>
        <label class="field">
          <span>Bottom text rows</span>
          <textarea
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
