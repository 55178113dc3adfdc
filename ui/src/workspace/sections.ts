export const SECTIONS = ["Printer", "Top Text", "Bottom Text", "QR Code", "Batch"] as const;
export type Section = (typeof SECTIONS)[number];
