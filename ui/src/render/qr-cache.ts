// The last QR content encoded and its symbol, shared by the layout (which keeps text a quiet zone
// away from the code) and the QR layer. The preview redraws the label on every key, and a key
// typed into any other field leaves the code as it was: encoding it again cost about as much as
// drawing the rest of the label.
import { encodeQrCode, type QrSymbol } from "./qr";

let lastEncoded: { content: string; symbol: QrSymbol | null } | undefined;

export function symbolOf(content: string): QrSymbol | null {
  if (lastEncoded?.content !== content) lastEncoded = { content, symbol: encodeQrCode(content) };
  return lastEncoded.symbol;
}

/** White modules a scanner needs around a code to find it among other marks. */
export const QR_CLEAR_MODULES = 2;
