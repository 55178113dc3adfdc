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
  /** Only after a print the loaded roll refused, when a medium prints on it. */
  onUseLoadedRoll?: () => void;
}

export function ActionRow({
  busy,
  batchEmpty,
  batchCancellable,
  onTest,
  onPrintDisplayed,
  onPrintAll,
  onCancelBatch,
  onUseLoadedRoll,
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
      {onUseLoadedRoll && (
        <button type="button" disabled={busy} onClick={onUseLoadedRoll}>
          Use the loaded roll
        </button>
      )}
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
