// A short warning under the preview when its QR code would not scan.
import type { RefObject } from "preact";
import type { LabelSettings } from "../../settings";
import { useQrWarning } from "./use-qr-warning";
import "./qr-warning.css";

interface QrWarningProps {
  canvasRef: RefObject<HTMLCanvasElement>;
  /** The prepared label drawn in the canvas. */
  label: LabelSettings;
}

export function QrWarning({ canvasRef, label }: QrWarningProps) {
  const warning = useQrWarning(canvasRef, label);
  if (warning === null) return null;
  return (
    <p class="qr-warning" role="status">
      <span class="qr-warning-mark" aria-hidden="true">
        !
      </span>
      <span class="qr-warning-text">{warning}</span>
    </p>
  );
}
