// The settings record that the whole interface edits, draws, prints and saves.

/** A value that a settings entry may hold; sub-records may nest (only a hand-edited file makes them deeper). */
export type SettingValue = string | number | boolean | null | SettingsRecord;

/** A sub-record of plain values or further sub-records. */
export interface SettingsRecord {
  [key: string]: SettingValue;
}

/** One text block of the label. */
export interface TextSpec {
  text: string;
  fontFamily: string;
  /** 0 Regular, 1 Bold, 2 Italic, 3 Bold Italic; anything else draws regular. */
  fontStyle: number;
  fontSizePt: number;
  x: number;
  y: number;
  /** "red" prints the block red on the black/red roll; missing or anything else is black. */
  colour?: string;
}

/** The filled divider bar. */
export interface DividerLine {
  enabled: boolean;
  x: number;
  y: number;
  width: number;
  thickness: number;
  /** "red" prints the bar red on the black/red roll; missing or anything else is black. */
  colour?: string;
}

/**
 * The whole settings record. Field kinds are what the program writes; a hand-edited file can put a
 * value of another kind into any field (the reader keeps text that does not look like a number), so
 * code that draws or prints should not trust them blindly. Entries that are not fields (from a
 * settings file or the old web storage record) ride along unchanged under the index signature.
 */
export interface LabelSettings {
  printerIp: string;
  printerPort: number;
  /** The printer's SNMP read community and port, for its status. */
  printerSnmpCommunity: string;
  printerSnmpPort: number;
  designWidthInches: number;
  designHeightInches: number;
  dpi: number;
  media: string;
  autoCut: boolean;
  continuousFeedMarginDots: number;
  topText: TextSpec;
  bottomText: TextSpec;
  topPrefix: string;
  bottomPrefix: string;
  dividerLine: DividerLine;
  qrEnabled: boolean;
  qrText: string;
  qrX: number;
  qrY: number;
  qrSize: number;
  batchTopRows: string;
  batchBottomRows: string;
  batchIndex: number;
  /** The unit the workspace shows the label's size in: "mm" or "in" (the size is stored in inches). */
  sizeUnit: string;
  [extra: string]: unknown;
}

/** Names of the three sub-records that normalisation merges one level deep. */
export const SUB_RECORD_KEYS = ["topText", "bottomText", "dividerLine"] as const;
export type SubRecordKey = (typeof SUB_RECORD_KEYS)[number];
