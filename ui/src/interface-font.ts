// The interface's own copy of Inter (its Latin characters, all weights), carried inside the script.
//
// A font the page brings itself is ready the moment it is added, and WebKit then never asks the
// system for it. For an installed font WebKitGTK asks fontconfig once for every size and weight
// the page uses (about 2 ms each, a dozen at start), and a machine without Inter would show
// another font. Characters beyond the file's range (Ł, Cyrillic) come from the stylesheet's next
// families. Only the Latin file (48 kB) is carried: every other file would be script bytes that
// each start loads and parses, and five static weights instead measured no faster.
// The label's fonts are untouched: they stay the system's, as the user names them.
import latin from "@fontsource-variable/inter/files/inter-latin-wght-normal.woff2?inline";

/** The family name the stylesheet asks for first. */
export const INTERFACE_FONT_FAMILY = "Inter";

/** The characters of the file, as the font package declares them. */
const INTERFACE_FONT_RANGE =
  "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329," +
  "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";

type Base64Decoder = (text: string) => Uint8Array<ArrayBuffer>;

/** The bytes of a base64 data URL. */
export function dataUrlBytes(url: string): Uint8Array<ArrayBuffer> {
  const base64 = url.slice(url.indexOf(",") + 1);
  const native = (Uint8Array as unknown as { fromBase64?: Base64Decoder }).fromBase64;
  if (native) return native(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

/**
 * Adds the interface font to the document. Font data given as bytes is loaded at once, so the
 * first layout already uses it. Should the engine refuse the data, the stylesheet's other
 * families stand in, and the page says why on the console.
 */
export function addInterfaceFont(): void {
  try {
    const face = new FontFace(INTERFACE_FONT_FAMILY, dataUrlBytes(latin), {
      weight: "100 900",
      unicodeRange: INTERFACE_FONT_RANGE,
    });
    document.fonts.add(face);
  } catch (error) {
    console.error("The interface font could not be loaded:", error);
  }
}
