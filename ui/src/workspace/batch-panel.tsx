import { textOf, type LabelSettings } from "../settings";
import { BatchFill } from "./batch-fill/batch-fill";
import { useRowsFileDrop } from "./batch-fill/drop-target";
import type { BatchFillProps } from "./batch-fill/fill-state";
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
            onInput={(event) => update({ batchTopRows: event.currentTarget.value })}
          />
        </label>
        <label class="field">
          <span>Bottom text rows</span>
          <textarea
            value={textOf(settings.batchBottomRows)}
            onInput={(event) => update({ batchBottomRows: event.currentTarget.value })}
          />
        </label>
      </div>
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
