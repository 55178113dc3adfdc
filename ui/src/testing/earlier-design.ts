// The default design of earlier versions, 720 × 300 dots with the QR code flush with the top and
// right edges: what settings files saved by them hold, and the layout that many drawing and QR
// tests were measured on.
import { defaultSettings, type LabelSettings } from "../settings";

export const EARLIER_DESIGN = Object.freeze({
  designWidthInches: 2.4,
  qrX: 523,
  qrY: 0,
  qrSize: 197,
  dividerWidth: 677,
});

/** `settings` (the defaults when none are given) with the earlier default design. */
export function withEarlierDesign(settings: LabelSettings = defaultSettings()): LabelSettings {
  return {
    ...settings,
    designWidthInches: EARLIER_DESIGN.designWidthInches,
    qrX: EARLIER_DESIGN.qrX,
    qrY: EARLIER_DESIGN.qrY,
    qrSize: EARLIER_DESIGN.qrSize,
    dividerLine: { ...settings.dividerLine, width: EARLIER_DESIGN.dividerWidth },
  };
}
