// The settings load that starts before the page is built, so the first frame already shows the
// user's own label (not the defaults, replaced a moment later). The page is always built from it.
import {
  LEGACY_STORAGE_KEY,
  loadStartupSettings,
  type SettingsHost,
  type StartupOutcome,
} from "../settings";

/**
 * How long the first render waits for the settings before it shows the defaults. The host answers
 * at once, also with a failure; only a large file takes long to read and take in (15 MB: seconds),
 * and the user's own label is what should appear then, not the defaults first. The limit is for a
 * host that does not answer at all.
 */
export const SETTINGS_WAIT_MS = 15_000;

export interface StartupLoad {
  /** The load, begun before the first render. */
  pending: Promise<StartupOutcome>;
  /** Its outcome when it had ended before the first render: the page starts from it. */
  ended?: StartupOutcome;
}

/** The page's own web storage, or null where the engine refuses it. */
export function pageStorage(): Pick<Storage, "getItem"> | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/**
 * Starts the load and waits for it at most `waitMs`. A host that answers later (a slow disk, a
 * stuck command) still gets the page on the screen: it then starts from the defaults, and the
 * answer is applied when it comes. Never rejects: a failed load is an outcome with its status.
 */
export async function beginStartupLoad(
  host: SettingsHost,
  storage: Pick<Storage, "getItem"> | null,
  waitMs: number,
): Promise<StartupLoad> {
  const pending = loadStartupSettings({
    host,
    readStorage: () => storage?.getItem(LEGACY_STORAGE_KEY),
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<undefined>((resolve) => {
    timer = setTimeout(() => resolve(undefined), waitMs);
  });
  const ended = await Promise.race([pending, late]);
  clearTimeout(timer);
  return { pending, ended };
}
