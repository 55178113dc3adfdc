// The interface's own copy of Inter, carried inside the script.
//
// A font the page brings itself is ready the moment it is added, and WebKit then never asks the
// system for it. For an installed font WebKitGTK asks fontconfig once for every size and weight
// the page uses (about 2 ms each, a dozen at start), and a machine without Inter would show
// another font. The label's fonts are untouched: they stay the system's, as the user names them.
import latin from "@fontsource-variable/inter/files/inter-latin-wght-normal.woff2?inline";
import latinExtended from "@fontsource-variable/inter/files/inter-latin-ext-wght-normal.woff2?inline";

/** The family name the stylesheet asks for first. */
export const INTERFACE_FONT_FAMILY = "Inter";

// The ranges of the two files, as the font package declares them.
const LATIN_RANGE =
  "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329," +
  "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";
const LATIN_EXTENDED_RANGE =
  "U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329," +
  "U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C4,U+2113,U+2C60-2C7F,U+A720-A7FF";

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
export function addInterfaceFont(fonts: FontFaceSet = document.fonts): void {
  const files: [string, string][] = [
    [latin, LATIN_RANGE],
    [latinExtended, LATIN_EXTENDED_RANGE],
  ];
  for (const [url, unicodeRange] of files) {
    try {
      const face = new FontFace(INTERFACE_FONT_FAMILY, dataUrlBytes(url), {
        weight: "100 900",
        unicodeRange,
      });
      fonts.add(face);
    } catch (error) {
      console.error("The interface font could not be loaded:", error);
    }
  }
}
