// Runs the QR check on the preview once it has settled, away from the keystrokes that redraw it.
import type { RefObject } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import type { LabelSettings } from "../../settings";
import type { QrChecker } from "./qr-readability";

/** Quiet time after the last redraw before the check runs; typing faster than this defers it. */
export const QR_CHECK_DELAY_MS = 300;

type Cancel = () => void;

/** Runs `task` when the page is idle, or at once where the browser has no idle callbacks. */
function whenIdle(task: () => void): Cancel {
  if (typeof requestIdleCallback === "function") {
    const id = requestIdleCallback(task, { timeout: 1000 });
    return () => cancelIdleCallback(id);
  }
  const id = setTimeout(task, 0);
  return () => clearTimeout(id);
}

// The checker and its QR decoder are first needed well after the page is on screen, so the
// start-up does not evaluate them.
let checkerModule: Promise<typeof import("./qr-readability")> | undefined;
const loadChecker = () => (checkerModule ??= import("./qr-readability"));

/** The warning for the QR code drawn in `canvasRef` from `label`, or null when it reads back. */
export function useQrWarning(
  canvasRef: RefObject<HTMLCanvasElement>,
  label: LabelSettings,
): string | null {
  const [warning, setWarning] = useState<string | null>(null);
  const check = useRef<QrChecker | null>(null);
  useEffect(() => {
    let active = true;
    let cancelIdle: Cancel | undefined;
    const timer = setTimeout(() => {
      cancelIdle = whenIdle(() => {
        void loadChecker().then(({ createQrChecker, qrWarningText }) => {
          const context = active ? canvasRef.current?.getContext("2d") : null;
          if (!context) return;
          check.current ??= createQrChecker();
          setWarning(qrWarningText(check.current(context, label)));
        });
      });
    }, QR_CHECK_DELAY_MS);
    return () => {
      active = false;
      clearTimeout(timer);
      cancelIdle?.();
    };
  }, [canvasRef, label]);
  return warning;
}
