// The keys a desktop user expects: Ctrl+P prints the label on display, Ctrl+Shift+P the whole
// batch, Esc stops a running batch. (Ctrl+Q and Ctrl+W, which close the window, are the host's:
// they take the window's own close, behind every key typed before them.)
import { useEffect, useRef } from "preact/hooks";

export interface ShortcutActions {
  printDisplayed: () => void;
  printAll: () => void;
  /** Stops a running batch; does nothing when none runs. */
  cancelBatch: () => void;
}

/** The hints shown on the buttons, and what assistive technology announces. */
export const SHORTCUT_HINTS = {
  printDisplayed: { title: "Print Displayed (Ctrl+P)", keys: "Control+P" },
  printAll: { title: "Print All Loaded (Ctrl+Shift+P)", keys: "Control+Shift+P" },
  cancelBatch: { title: "Cancel Batch (Esc)", keys: "Escape" },
} as const;

/** Which action a key press asks for, if any. */
export function shortcutOf(
  event: Pick<KeyboardEvent, "key" | "ctrlKey" | "shiftKey" | "altKey" | "metaKey">,
): keyof ShortcutActions | undefined {
  if (event.altKey || event.metaKey) return undefined;
  const key = event.key.toLowerCase();
  if (!event.ctrlKey) return key === "escape" && !event.shiftKey ? "cancelBatch" : undefined;
  return key === "p" ? (event.shiftKey ? "printAll" : "printDisplayed") : undefined;
}

export function useShortcuts(actions: ShortcutActions) {
  const latest = useRef(actions);
  latest.current = actions;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const shortcut = shortcutOf(event);
      if (!shortcut) return;
      // An open question answers its own keys (Esc is its Cancel), and starts nothing else.
      const asking = document.querySelector("dialog[open]") !== null;
      if (asking || event.defaultPrevented) return;
      // Ctrl+P would otherwise open the web view's own print dialog.
      if (shortcut !== "cancelBatch") event.preventDefault();
      latest.current[shortcut]();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
