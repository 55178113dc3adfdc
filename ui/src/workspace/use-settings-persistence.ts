// Wires the start-up load and the autosave of the settings module into the workspace's state.
import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { onWindowClose } from "../bridge";
import { batchLabels, clampBatchIndex, type LabelSettings } from "../settings";
import { createAutosave, type Autosave, type SettingsHost } from "../settings/persistence";
import type { StartupLoad } from "./startup-load";

interface PersistenceOptions {
  host: SettingsHost;
  settings: LabelSettings;
  clampedIndex: number;
  /** Shows a load that ended after the first render. */
  onLoaded: (settings: LabelSettings, rawBatchIndex: number) => void;
  /** The settings load begun before the page was built. */
  startup: StartupLoad;
  /**
   * Called when the window closes, before the last save: gives the record to save (a batch that
   * was printing is stopped, and where it stopped is kept).
   */
  beforeClose?: (settings: LabelSettings) => Promise<LabelSettings>;
  /** The status line's text, as last shown. */
  status: string;
  setStatus: (status: string) => void;
}

/**
 * Whether what is on screen is in the file: saved (also before the first save after a load),
 * failed (the last save failed), or unsaved (the load failed, so nothing is saved until an edit).
 */
export type SaveState = "saved" | "failed" | "unsaved";

/**
 * Takes the start-up load begun before the page and saves the settings 150 ms after each change
 * once that load has ended. After a failed load the autosave stays off (so a file that could not
 * be read is not replaced by the defaults) until the user's first edit; `markEdited` reports
 * edits.
 */
export function useSettingsPersistence(options: PersistenceOptions) {
  const { settings, clampedIndex } = options;
  const latest = useRef(options);
  latest.current = options;
  const autosave = useRef<Autosave | null>(null);
  const loadEnded = useRef(false);
  // A load that failed before the first render is in that frame's note already.
  const [saveState, setSaveState] = useState<SaveState>(() =>
    options.startup.ended?.armAutosave === false ? "unsaved" : "saved",
  );

  useEffect(() => {
    let active = true;
    const saver = createAutosave({
      // The host as the page was last given it.
      host: {
        loadConfig: () => latest.current.host.loadConfig(),
        saveConfig: (contents) => latest.current.host.saveConfig(contents),
      },
      setStatus: (status) => latest.current.setStatus(status),
      onSaved: (ok) => setSaveState(ok ? "saved" : "failed"),
      getStatus: () => latest.current.status,
    });
    autosave.current = saver;
    // The last edit may still wait for its delay, and its effect may not even have run yet.
    const removeCloseHandler = onWindowClose(async () => {
      const { settings: current, beforeClose } = latest.current;
      const toSave = beforeClose ? await beforeClose(current) : current;
      saver.update(toSave, latest.current.clampedIndex);
      return saver.flush();
    });
    const { startup } = latest.current;
    void startup.pending.then((outcome) => {
      if (!active) return;
      // A load that ended after the first render is shown now; one that ended before it was the
      // page's starting state.
      if (!startup.ended) latest.current.onLoaded(outcome.settings, outcome.rawBatchIndex);
      loadEnded.current = true;
      latest.current.setStatus(outcome.status);
      if (!outcome.armAutosave) {
        setSaveState("unsaved");
        return;
      }
      if (startup.ended) {
        // The page started from this outcome, and what it shows now may already hold an edit.
        saver.update(latest.current.settings, latest.current.clampedIndex);
      } else {
        const pairs = batchLabels(outcome.settings.batchTopRows, outcome.settings.batchBottomRows);
        saver.update(outcome.settings, clampBatchIndex(outcome.rawBatchIndex, pairs.length));
      }
      saver.arm();
    });
    return () => {
      active = false;
      removeCloseHandler();
      saver.dispose();
    };
  }, []);

  useEffect(() => {
    autosave.current?.update(settings, clampedIndex);
  }, [settings, clampedIndex]);

  const markEdited = useCallback(() => {
    const saver = autosave.current;
    if (saver && loadEnded.current && !saver.isArmed()) saver.arm();
  }, []);

  return { markEdited, saveState };
}
