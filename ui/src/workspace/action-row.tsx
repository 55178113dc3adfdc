import { useState } from "preact/hooks";
import { SHORTCUT_HINTS } from "./shortcuts";

/** A medium that prints on the roll the printer reports loaded. */
export interface LoadedRollChoice {
  id: string;
  label: string;
}

interface ActionRowProps {
  busy: boolean;
  batchEmpty: boolean;
  /** Only while a batch prints: whether it can still be cancelled (false once asked to). */
  batchCancellable?: boolean;
  onTest: () => void;
  onPrintDisplayed: () => void;
  onPrintAll: () => void;
  onCancelBatch: () => void;
  /**
   * Only after a print the loaded roll refused: the media that print on that roll. Where the
   * printer's status cannot tell them apart (62 mm white and black/red tape) all are offered.
   */
  loadedRolls?: readonly LoadedRollChoice[];
  onUseLoadedRoll?: (media: string) => void;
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
  loadedRolls,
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
      {loadedRolls && loadedRolls.length > 0 && onUseLoadedRoll && (
        <UseLoadedRoll busy={busy} choices={loadedRolls} onUse={onUseLoadedRoll} />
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

function UseLoadedRoll({
  busy,
  choices,
  onUse,
}: {
  busy: boolean;
  choices: readonly LoadedRollChoice[];
  onUse: (media: string) => void;
}) {
  const [picked, setPicked] = useState<string | undefined>(undefined);
  // A new refusal may offer other rolls: fall back to the first one offered.
  const chosen = choices.find((choice) => choice.id === picked)?.id ?? choices[0].id;
  return (
    <>
      {choices.length > 1 && (
        <select
          aria-label="Loaded roll"
          class="loaded-roll-choice"
          disabled={busy}
          value={chosen}
          onChange={(event) => setPicked(event.currentTarget.value)}
        >
          {choices.map((choice) => (
            <option key={choice.id} value={choice.id}>
              {choice.label}
            </option>
          ))}
        </select>
      )}
      <button type="button" disabled={busy} onClick={() => onUse(chosen)}>
        Use the loaded roll
      </button>
    </>
  );
}
