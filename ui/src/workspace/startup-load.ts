// The settings load that starts before the page is built, so the first frame already shows the
// user's own label (not the defaults, replaced a moment later).
import {
  LEGACY_STORAGE_KEY,
  loadStartupSettings,
  type InvokeCommand,
  type StartupOutcome,
} from "../settings";

export interface StartupLoad {
  /** The load, begun before the first render. */
  pending: Promise<StartupOutcome | null>;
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
 * answer is applied when it comes.
 */
export async function beginStartupLoad(
  invoke: InvokeCommand,
  storage: Pick<Storage, "getItem"> | null,
  waitMs: number,
): Promise<StartupLoad> {
  const pending = loadStartupSettings({
    invoke,
    readStorage: () => storage?.getItem(LEGACY_STORAGE_KEY),
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<undefined>((resolve) => {
    timer = setTimeout(() => resolve(undefined), waitMs);
  });
  const ended = await Promise.race([pending, late]);
  clearTimeout(timer);
  return { pending, ended: ended ?? undefined };
}
