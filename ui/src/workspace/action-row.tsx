interface ActionRowProps {
  busy: boolean;
  batchEmpty: boolean;
  onTest: () => void;
  onPrintDisplayed: () => void;
  onPrintAll: () => void;
}

export function ActionRow({
  busy,
  batchEmpty,
  onTest,
  onPrintDisplayed,
  onPrintAll,
}: ActionRowProps) {
  return (
    <div class="action-row">
      <button type="button" disabled={busy} onClick={onTest}>
        Test Connection
      </button>
      <button type="button" class="primary" disabled={busy} onClick={onPrintDisplayed}>
        Print Displayed
      </button>
      <button type="button" class="primary" disabled={busy || batchEmpty} onClick={onPrintAll}>
        Print All Loaded
      </button>
    </div>
  );
}
