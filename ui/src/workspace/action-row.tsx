import { SHORTCUT_HINTS } from "./shortcuts";

interface ActionRowProps {
  busy: boolean;
  batchEmpty: boolean;
  /** Only while a batch prints: whether it can still be cancelled (false once asked to). */
  batchCancellable?: boolean;
  onTest: () => void;
  onPrintDisplayed: () => void;
  onPrintAll: () => void;
  onCancelBatch: () => void;
}

export function ActionRow({
  busy,
  batchEmpty,
  batchCancellable,
  onTest,
  onPrintDisplayed,
  onPrintAll,
  onCancelBatch,
}: ActionRowProps) {
  return (
    <div class="action-row">
      <button type="button" disabled={busy} onClick={onTest}>
        Test Connection
      </button>
      <button
        type="button"
        class="primary"
        disabled={busy}
        onClick={onPrintDisplayed}
        title={SHORTCUT_HINTS.printDisplayed.title}
        aria-keyshortcuts={SHORTCUT_HINTS.printDisplayed.keys}
      >
        Print Displayed
      </button>
      <button
        type="button"
        class="primary"
        disabled={busy || batchEmpty}
        onClick={onPrintAll}
        title={SHORTCUT_HINTS.printAll.title}
        aria-keyshortcuts={SHORTCUT_HINTS.printAll.keys}
      >
        Print All Loaded
      </button>
      {batchCancellable !== undefined && (
        <button
          type="button"
          disabled={!batchCancellable}
          onClick={onCancelBatch}
          title={SHORTCUT_HINTS.cancelBatch.title}
          aria-keyshortcuts={SHORTCUT_HINTS.cancelBatch.keys}
        >
          Cancel Batch
        </button>
      )}
    </div>
  );
}
