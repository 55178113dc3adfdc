// Said in the text sections while the batch has rows: the preview and Print Displayed then take
// their texts from the batch row, not from these fields.
interface BatchOverrideProps {
  /** The row in the preview, counted from 1. */
  shown: number;
  count: number;
  onEditRow: () => void;
  onClearBatch: () => void;
}

export function BatchOverride({ shown, count, onEditRow, onClearBatch }: BatchOverrideProps) {
  return (
    <div class="batch-override" role="note">
      <p>
        The preview shows batch row {shown} of {count}. The texts here apply when the batch is
        empty.
      </p>
      <div class="batch-override-actions">
        <button type="button" onClick={onEditRow}>
          Edit Row {shown}
        </button>
        <button type="button" onClick={onClearBatch}>
          Clear Batch
        </button>
      </div>
    </div>
  );
}
