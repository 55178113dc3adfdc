// Start-up load of config.properties (with the one-time move from web storage) and the autosave.
// Framework-free: the workspace injects the command call, the storage read and the timers.

import { errorText } from "../error-text";
import type { Host } from "../host";
import { batchIndexOf, batchLabels, batchResumeLabel } from "./batch";
import { defaultSettings } from "./defaults";
import { parseSettings, serializeSettings } from "./properties";
import { normalizeSettings } from "./record";
import { isRecord } from "./safe-record";
import type { LabelSettings } from "./types";

/** The old web storage entry that is moved into the file when no file exists yet. */
export const LEGACY_STORAGE_KEY = "lindra-config-v1";
export const AUTOSAVE_DELAY_MS = 150;

export const STATUS_READY = "Ready";
export const STATUS_LOADED = "Loaded settings from config.properties";
/** Said when the file was not UTF-8 and the host read it as Windows-1252 (older Windows editors). */
export const STATUS_LOADED_WINDOWS_1252 =
  "Loaded settings from config.properties (read as Windows-1252: the file is not UTF-8)";
export const STATUS_MIGRATED = "Moved settings from WebView localStorage to config.properties";
const LOAD_FAILED = "Could not load config.properties: ";
/** The load's status; a batch that stopped before its end (the window was closed) is named. */
export function loadedStatus(settings: LabelSettings): string {
  const count = batchLabels(settings.batchTopRows, settings.batchBottomRows).length;
  const resume = batchResumeLabel(settings, count);
  if (resume === undefined) return STATUS_LOADED;
  return `${STATUS_LOADED}. The last batch stopped after ${resume - 1} of ${count} labels.`;
}
export const loadFailedStatus = (error: unknown) => `${LOAD_FAILED}${errorText(error)}`;
/** Said once a save has kept a file that could not be read; the load failure stays in view after it. */
export const keptBackupStatus = (backup: string, current = "") =>
  current === STATUS_LOADED_WINDOWS_1252
    ? `Saved config.properties as UTF-8; kept the Windows-1252 original as ${backup}`
    : `Kept the unreadable settings file as ${backup}` +
      (current.startsWith(LOAD_FAILED) ? ` — ${current}` : "");
export const saveFailedStatus = (error: unknown) =>
  `Could not save config.properties: ${errorText(error)}`;

/** The host's two file commands. */
export type SettingsHost = Pick<Host, "loadConfig" | "saveConfig">;

export interface StartupDeps {
  host: SettingsHost;
  /** One read of the web storage entry; may return null or throw when storage is unavailable. */
  readStorage: () => string | null | undefined;
}

export interface StartupOutcome {
  settings: LabelSettings;
  rawBatchIndex: number;
  status: string;
  /**
   * Whether to arm the autosave now. False after a failed load: saving the record on display would
   * replace a file that could not be read (locked, not UTF-8) with the defaults. The workspace arms
   * it on the user's first explicit change instead.
   */
  armAutosave: boolean;
}

function readLegacyRecord(readStorage: () => string | null | undefined): LabelSettings | undefined {
  let text: string | null | undefined;
  try {
    text = readStorage();
  } catch {
    return undefined;
  }
  if (typeof text !== "string" || text === "") return undefined;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return undefined;
  }
  // A JSON value that is not an object (a number, a list, null) holds no settings: passed over.
  return isRecord(value) ? normalizeSettings(value) : undefined;
}

/**
 * Runs the start-up load once. Resolves to what the workspace should show; never rejects (a failed
 * load is an outcome with its status).
 */
export async function loadStartupSettings(deps: StartupDeps): Promise<StartupOutcome> {
  let settings = defaultSettings();
  let rawBatchIndex = 0;
  const show = (record: LabelSettings) => {
    settings = record;
    rawBatchIndex = batchIndexOf(record.batchIndex);
  };
  try {
    const answer = await deps.host.loadConfig();
    if (typeof answer === "string" && answer !== "") {
      show(normalizeSettings(parseSettings(answer)));
      return { settings, rawBatchIndex, status: loadedStatus(settings), armAutosave: true };
    }
    // A file that was not UTF-8 comes as its text with the encoding the host read it in.
    if (isRecord(answer) && typeof answer.text === "string" && answer.text !== "") {
      show(normalizeSettings(parseSettings(answer.text)));
      const status =
        answer.encoding === "windows-1252" ? STATUS_LOADED_WINDOWS_1252 : STATUS_LOADED;
      return { settings, rawBatchIndex, status, armAutosave: true };
    }
    const legacy = readLegacyRecord(deps.readStorage);
    if (legacy === undefined) {
      return { settings, rawBatchIndex, status: STATUS_READY, armAutosave: true };
    }
    show(legacy);
    await deps.host.saveConfig(serializeSettings(legacy));
    return { settings, rawBatchIndex, status: STATUS_MIGRATED, armAutosave: true };
  } catch (error) {
    // A record already moved from storage stays on display.
    return { settings, rawBatchIndex, status: loadFailedStatus(error), armAutosave: false };
  }
}

export interface AutosaveDeps {
  host: SettingsHost;
  setStatus: (status: string) => void;
  /** Told after every answered save whether it worked. */
  onSaved?: (ok: boolean) => void;
  /** The status line as it reads now; lets a later save take back a failure it showed. */
  getStatus?: () => string;
  delayMs?: number;
  setTimer?: (callback: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

export interface Autosave {
  /** Records the current settings and clamped batch index; saves 150 ms after the last change once armed. */
  update(settings: LabelSettings, clampedBatchIndex: number): void;
  /** Arms the autosave (after the start-up load, or on the first explicit change after a failed one). */
  arm(): void;
  isArmed(): boolean;
  /**
   * Saves a change that is still waiting for its delay at once, and resolves when every save sent
   * so far has been answered (for closing the window without losing the last edit). Saves nothing
   * when not armed or when nothing changed.
   */
  flush(): Promise<void>;
  /** Cancels a pending save; later answers no longer touch the status line. */
  dispose(): void;
}

export function createAutosave(deps: AutosaveDeps): Autosave {
  const delayMs = deps.delayMs ?? AUTOSAVE_DELAY_MS;
  const setTimer = deps.setTimer ?? ((callback, ms) => setTimeout(callback, ms));
  const clearTimer =
    deps.clearTimer ?? ((handle) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  let armed = false;
  let disposed = false;
  let pending: unknown;
  let hasPending = false;
  let latest: { settings: LabelSettings; clampedBatchIndex: number } | undefined;
  // Saves sent and not answered yet.
  const inFlight = new Set<Promise<unknown>>();

  const cancel = () => {
    if (hasPending) clearTimer(pending);
    hasPending = false;
  };

  const getStatus = deps.getStatus ?? (() => "");
  // The failure this autosave put on the status line, and the text it replaced.
  let failure: { shown: string; replaced: string } | undefined;

  const saved = (answer: unknown) => {
    if (disposed) return;
    deps.onSaved?.(true);
    // The host kept a file it could not read before replacing it (see save_config).
    if (isRecord(answer) && typeof answer.backup === "string") {
      failure = undefined;
      deps.setStatus(keptBackupStatus(answer.backup, getStatus()));
      return;
    }
    // Success shows nothing of its own, but a failure it cures is taken off the line.
    if (failure && getStatus() === failure.shown) deps.setStatus(failure.replaced);
    failure = undefined;
  };

  const failed = (error: unknown) => {
    if (disposed) return;
    deps.onSaved?.(false);
    const shown = saveFailedStatus(error);
    const now = getStatus();
    failure = { shown, replaced: failure && now === failure.shown ? failure.replaced : now };
    deps.setStatus(shown);
  };

  const save = () => {
    hasPending = false;
    if (disposed || latest === undefined) return;
    const record = { ...latest.settings, batchIndex: latest.clampedBatchIndex };
    const sent = deps.host
      .saveConfig(serializeSettings(record))
      .then(saved, failed)
      .finally(() => inFlight.delete(sent));
    inFlight.add(sent);
  };

  const reschedule = () => {
    cancel();
    if (disposed || !armed || latest === undefined) return;
    pending = setTimer(save, delayMs);
    hasPending = true;
  };

  return {
    update(settings, clampedBatchIndex) {
      if (latest?.settings === settings && latest.clampedBatchIndex === clampedBatchIndex) return;
      latest = { settings, clampedBatchIndex };
      reschedule();
    },
    arm() {
      if (armed) return;
      armed = true;
      reschedule();
    },
    isArmed: () => armed,
    async flush() {
      if (hasPending) {
        cancel();
        save();
      }
      await Promise.all(inFlight);
    },
    dispose() {
      disposed = true;
      cancel();
    },
  };
}
