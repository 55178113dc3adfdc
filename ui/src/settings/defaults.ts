import type { LabelSettings } from "./types";

/** Where a fresh install looks for the printer; a user setting, never contacted by tests. */
export const DEFAULT_PRINTER_IP = "192.168.1.100";

/**
 * A new record holding the defaults; it shares nothing with any other record. The label prints dot
 * for dot on the default roll (696 dots across 62 mm tape), its QR code inside the frame with two
 * modules of white around it.
 */
export function defaultSettings(): LabelSettings {
  return {
    printerIp: DEFAULT_PRINTER_IP,
    printerPort: 9100,
    printerSnmpCommunity: "public",
    printerSnmpPort: 161,
    designWidthInches: 2.32,
    designHeightInches: 1,
    dpi: 300,
    media: "CONTINUOUS_62_BLACK_RED",
    autoCut: true,
    continuousFeedMarginDots: 35,
    topText: { text: "ITEM-001", fontFamily: "Arial", fontStyle: 1, fontSizePt: 15, x: 18, y: 18 },
    bottomText: {
      text: "BIN A1",
      fontFamily: "Arial",
      fontStyle: 0,
      fontSizePt: 12,
      x: 18,
      y: 228,
    },
    topPrefix: "",
    bottomPrefix: "PN-T",
    dividerLine: { enabled: true, x: 21, y: 212, width: 653, thickness: 3 },
    qrEnabled: true,
    qrText: "PN-TBIN A1",
    qrX: 499,
    qrY: 30,
    qrSize: 166,
    batchTopRows: "32mm end mill cutter\n5mm cutting saw",
    batchBottomRows: "1\n2",
    batchIndex: 0,
    sizeUnit: "mm",
  };
}
