// Fitting the top block's texts: wrapping into lines that flow around the QR square, above a limit
// line, shrinking one point at a time. Pure: the only outside input is a TextMeasurer.
import { textOf, type LabelSettings, type TextSpec } from "../settings";
import { extentOr, type TextMeasurer } from "./measure";
import { QR_CLEAR_MODULES, symbolOf } from "./qr-cache";
import {
  canvasHeightDots,
  canvasWidthDots,
  dotsOf,
  fontDescription,
  fontPixelSize,
  roundHalfUp,
} from "./units";

export interface LayoutLine {
  /** The line's words joined by single spaces; empty for a blank line. */
  text: string;
  /** Left edge of the line's free span, where its text starts. */
  x: number;
  /** Top of the line's box. */
  y: number;
}

export interface TextLayout {
  font: string;
  /** Ink ascent and descent of "Mg" in `font`; they serve every line. */
  ascent: number;
  descent: number;
  lineHeight: number;
  lines: LayoutLine[];
  height: number;
  overflow: boolean;
}

export interface FreeSpan {
  x: number;
  width: number;
  /** True for the part of a line left of the QR square. */
  preferred: boolean;
}

export interface QrBox {
  x: number;
  y: number;
  size: number;
}

export interface WordSplit {
  head: string;
  tail: string;
}

/**
 * White space that separates words: tab, LF, VT, FF, CR, space, U+00A0, U+1680, U+2000–U+200A,
 * U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF. That is exactly JavaScript's own white space
 * (`\s`, `String.prototype.trim`), so a no-break space separates words too.
 */
const WORD_GAPS = /\s+/;
const PARAGRAPH_BREAK = /\r\n|\r|\n/;

/** The line that no line box of the top block may reach below. */
export function textLimitY(label: LabelSettings): number {
  const dpi = dotsOf(label.dpi);
  const margin = Math.max(4, roundHalfUp(dpi / 60));
  const topY = dotsOf(label.topText.y);
  // An enabled divider sets the limit even when it is too thin or short to be drawn.
  if (label.dividerLine.enabled) return Math.max(topY + 1, dotsOf(label.dividerLine.y) - margin);
  const bottomY = dotsOf(label.bottomText.y);
  if (bottomY > topY) return Math.max(topY + 1, bottomY - margin);
  return canvasHeightDots(label) - margin;
}

/** The text the QR symbol carries: the prefixed bottom text, or else the prefixed top text. */
export function qrContent(label: LabelSettings): string {
  return textOf(label.qrText) || textOf(label.topText.text);
}

/** The square that text keeps clear of, whether or not its symbol can be encoded. */
export function qrAvoidBox(label: LabelSettings): QrBox | null {
  if (!label.qrEnabled) return null;
  const size = dotsOf(label.qrSize);
  // The square is kept clear while any of the three texts is set, as the
  // label may be drawn before its QR text is filled in.
  const noText = [label.qrText, label.bottomText.text, label.topText.text].every(
    (t) => textOf(t) === "",
  );
  if (noText || size <= 0) return null;
  return { x: dotsOf(label.qrX), y: dotsOf(label.qrY), size };
}

/**
 * How far text keeps from the QR square: at least two of the code's modules (the white a scanner
 * needs around it), and never under 8 dots at 300 dpi.
 */
export function qrTextGap(label: LabelSettings, size: number): number {
  const least = Math.max(8, roundHalfUp(dotsOf(label.dpi) / 38));
  const symbol = symbolOf(qrContent(label));
  if (!symbol) return least;
  return Math.max(least, Math.ceil((QR_CLEAR_MODULES * size) / symbol.size));
}

/** The part of the line box from `y` to `y + lineHeight`, starting at `x`, that text may use. */
/** The whole line from `x` to the right limit, where no square is in the way. */
function wholeSpan(label: LabelSettings, x: number): FreeSpan {
  const dpi = dotsOf(label.dpi);
  const rightLimit = canvasWidthDots(label) - Math.max(4, roundHalfUp(dpi / 75));
  const left = Math.max(0, x);
  const right = Math.max(left + 1, rightLimit);
  return { x: left, width: right - left, preferred: false };
}

export function freeSpan(label: LabelSettings, x: number, y: number, lineHeight: number): FreeSpan {
  const dpi = dotsOf(label.dpi);
  const whole = wholeSpan(label, x);
  const left = whole.x;
  const right = whole.x + whole.width;

  const box = qrAvoidBox(label);
  if (!box) return whole;
  const gap = qrTextGap(label, box.size);
  if (!(y < box.y + box.size + gap && box.y - gap < y + lineHeight)) return whole;
  const qLeft = box.x - gap;
  const qRight = box.x + box.size + gap;
  if (qRight <= left || qLeft >= right) return whole;

  const leftEnd = Math.min(qLeft, right);
  const rightStart = Math.max(qRight, left);
  const leftSpan = leftEnd - left > 0 ? { x: left, width: leftEnd - left, preferred: true } : null;
  const rightSpan =
    right - rightStart > 0 ? { x: rightStart, width: right - rightStart, preferred: false } : null;
  if (!leftSpan && !rightSpan) return { x: left, width: 0, preferred: false };
  if (!rightSpan) return leftSpan!;
  if (!leftSpan) return rightSpan;
  const preferredWidth = Math.max(16, roundHalfUp(dpi / 12));
  if (leftSpan.width >= preferredWidth) return leftSpan;
  return rightSpan.width > leftSpan.width ? rightSpan : leftSpan;
}

/** UTF-16 end offsets of each character; a surrogate pair is one character and is never cut. */
function characterEnds(word: string): number[] {
  const ends: number[] = [];
  for (let i = 0; i < word.length;) {
    const code = word.charCodeAt(i);
    const next = word.charCodeAt(i + 1);
    i += code >= 0xd800 && code <= 0xdbff && next >= 0xdc00 && next <= 0xdfff ? 2 : 1;
    ends.push(i);
  }
  return ends;
}

/** The word's first character (a surrogate pair is one character). */
function firstCharacter(word: string): string {
  return word.slice(0, characterEnds(word)[0] ?? 0);
}

/** Prefixes up to this many characters are measured whole; longer ones are approached in steps. */
const GALLOP_START = 64;

/**
 * The most characters of `word` that fit after `lead` within `width` (0 when not even one does).
 * Widths grow with the prefix, so instead of measuring a long word whole first, prefixes of
 * 64, 128, 256… characters are measured until one is too wide, and the halving search then runs
 * below that bound. It finds the same prefix as halving over the whole word, while a 2,000-character
 * word costs a few short measurements per line instead of several of up to 2,000 characters.
 */
function fittingPrefix(
  measurer: TextMeasurer,
  font: string,
  lead: string,
  word: string,
  ends: number[],
  width: number,
  wholeOnly = false,
): number {
  const fits = (count: number) =>
    measurer.measure(lead + word.slice(0, ends[count - 1]), font).width <= width;
  const total = ends.length;
  let good = 0;
  let bad = total + 1;
  for (let count = Math.min(total, GALLOP_START); ; count = Math.min(total, count * 2)) {
    if (!fits(count)) {
      bad = count;
      break;
    }
    good = count;
    if (count === total) return total;
  }
  if (wholeOnly) return good;
  let lo = good + 1;
  let hi = bad - 1;
  while (lo <= hi) {
    const mid = Math.floor((lo + hi) / 2);
    if (fits(mid)) {
      good = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return good;
}

/**
 * The part of `word` that goes on a line `width` wide, and what is carried to the next line: the
 * longest prefix that fits, but at least one character.
 */
export function splitWord(
  measurer: TextMeasurer,
  font: string,
  word: string,
  width: number,
): WordSplit {
  if (word === "") return { head: "", tail: "" };
  const ends = characterEnds(word);
  const fit = fittingPrefix(measurer, font, "", word, ends, width);
  const cut = ends[Math.max(1, fit) - 1];
  return { head: word.slice(0, cut), tail: word.slice(cut) };
}

/** Whether `lead` followed by the whole of `word` fits within `width`. */
function fitsWhole(
  measurer: TextMeasurer,
  font: string,
  lead: string,
  word: string,
  width: number,
): boolean {
  if (word.length <= GALLOP_START) return measurer.measure(lead + word, font).width <= width;
  const ends = characterEnds(word);
  return fittingPrefix(measurer, font, lead, word, ends, width, true) === ends.length;
}

/** Adds a line below the ones so far when its box ends at or above `limit`; says whether it did. */
export function appendLine(
  lines: LayoutLine[],
  text: string,
  spec: TextSpec,
  label: LabelSettings,
  lineHeight: number,
  limit: number,
  span?: FreeSpan,
): boolean {
  const y = dotsOf(spec.y) + lines.length * lineHeight;
  if (y + lineHeight > limit) return false;
  const where = span ?? freeSpan(label, dotsOf(spec.x), y, lineHeight);
  lines.push({ text, x: where.x, y });
  return true;
}

interface BlockMetrics {
  font: string;
  ascent: number;
  descent: number;
  lineHeight: number;
}

function blockMetrics(
  measurer: TextMeasurer,
  spec: TextSpec,
  label: LabelSettings,
  pt: number,
): BlockMetrics {
  const dpi = dotsOf(label.dpi);
  const font = fontDescription(spec, dpi, pt);
  const px = fontPixelSize(pt, dpi);
  const mg = measurer.measure("Mg", font);
  const ascent = extentOr(mg.ascent, 0.8 * px);
  const descent = extentOr(mg.descent, 0.2 * px);
  return { font, ascent, descent, lineHeight: Math.max(1, Math.ceil((ascent + descent) * 1.08)) };
}

/** Wraps the spec's text into lines at `pt` points. */
export function layoutTextBlock(
  measurer: TextMeasurer,
  spec: TextSpec,
  label: LabelSettings,
  limit: number,
  pt: number,
): TextLayout {
  const metrics = blockMetrics(measurer, spec, label, pt);
  const { font, lineHeight } = metrics;
  const lines: LayoutLine[] = [];
  const text = textOf(spec.text);
  const overflow =
    text !== "" && !wrapParagraphs(measurer, text, spec, label, limit, metrics, lines);
  const last = lines[lines.length - 1];
  const height = last ? Math.ceil(last.y - dotsOf(spec.y) + metrics.ascent + metrics.descent) : 0;
  return {
    font,
    ascent: metrics.ascent,
    descent: metrics.descent,
    lineHeight,
    lines,
    height,
    overflow,
  };
}

/** Fills `lines`; false when the text did not fit above the limit or ran out of attempts. */
function wrapParagraphs(
  measurer: TextMeasurer,
  text: string,
  spec: TextSpec,
  label: LabelSettings,
  limit: number,
  { font, lineHeight }: BlockMetrics,
  lines: LayoutLine[],
): boolean {
  const x = dotsOf(spec.x);
  const y = dotsOf(spec.y);
  const attemptCap = Math.max(32, 3 * characterEnds(text).length);
  let attempts = 0;
  const paragraphs = text.split(PARAGRAPH_BREAK);

  for (let p = 0; p < paragraphs.length; p++) {
    const trimmed = paragraphs[p].trim();
    const words = trimmed === "" ? [] : trimmed.split(WORD_GAPS);
    if (words.length === 0) {
      // An empty paragraph keeps its room, except after the last line break.
      if (p < paragraphs.length - 1 && !appendLine(lines, "", spec, label, lineHeight, limit))
        return false;
      continue;
    }
    let next = 0;
    while (next < words.length) {
      if (++attempts > attemptCap) return false;
      const span = freeSpan(label, x, y + lines.length * lineHeight, lineHeight);
      if (span.width <= 1) {
        // No room beside the square at this height: the words wait for a later line.
        if (!appendLine(lines, "", spec, label, lineHeight, limit, span)) return false;
        continue;
      }
      if (
        span.width < wholeSpan(label, x).width &&
        measurer.measure(firstCharacter(words[next]), font).width > span.width
      ) {
        // Beside the square not even one character fits: the words wait for a later line
        // rather than run into the code's margin.
        if (!appendLine(lines, "", spec, label, lineHeight, limit, span)) return false;
        continue;
      }
      let line = "";
      while (next < words.length) {
        const word = words[next];
        if (line === "") {
          // A word wider than the whole span is cut; its tail waits at the front for the next line.
          const { head, tail } = splitWord(measurer, font, word, span.width);
          line = head;
          if (tail === "") {
            next++;
            continue;
          }
          words[next] = tail;
          break;
        }
        if (!fitsWhole(measurer, font, `${line} `, word, span.width)) break;
        line = `${line} ${word}`;
        next++;
      }
      if (!appendLine(lines, line, spec, label, lineHeight, limit, span)) return false;
    }
  }
  return true;
}

/** Sizes tried one point at a time before the search turns to halving; more than any sane size. */
const ONE_POINT_STEPS = 100;

/**
 * The layout at the largest size, in whole points below the spec's own, that fits; where none
 * fits, the layout at the least size.
 *
 * The sizes are start − k for whole k; they are counted here as frac + j (frac being the
 * fraction of the starting size), since subtracting 1 from a size of 2^53 or more no longer changes
 * it. Sizes whose first line box is too tall are skipped by a search, and after 100 one-point steps
 * the rest are searched by halving too, so any starting size, up to the largest double, costs a
 * bounded number of layouts.
 */
export function fitTextBlock(
  measurer: TextMeasurer,
  spec: TextSpec,
  label: LabelSettings,
  limit: number,
): TextLayout {
  const start = Math.max(1, dotsOf(spec.fontSizePt));
  const least = Math.min(start, 5);
  const frac = start - Math.floor(start);
  const lowest = Math.ceil(least - frac);
  const layoutAt = (j: number) => layoutTextBlock(measurer, spec, label, limit, frac + j);
  const room = limit - dotsOf(spec.y);
  const hasRoom = (j: number) => blockMetrics(measurer, spec, label, frac + j).lineHeight <= room;

  let j = Math.floor(start);
  for (let steps = 0; ; steps++) {
    const layout = layoutAt(j);
    if (!layout.overflow || j <= lowest) return layout;
    if (steps < ONE_POINT_STEPS && layout.lines.length === 0) {
      // Not even the first line box fits, nor will it at any size whose line is as tall.
      j = largestPassing(lowest, below(j), hasRoom);
    } else if (steps < ONE_POINT_STEPS && j - 1 < j) {
      j -= 1;
    } else {
      const fitting = largestPassing(lowest, below(j), (k) => !layoutAt(k).overflow);
      return layoutAt(fitting);
    }
  }
}

/** The next whole number below `j`, or the next double below where whole numbers are that sparse. */
function below(j: number): number {
  return j - 1 < j ? j - 1 : j - j * Number.EPSILON;
}

/**
 * The largest whole j in [lo, hi] for which `passes` holds, assuming that it holds up to some
 * bound and not above; lo when none above it passes (lo itself is not tried). Wide ranges are
 * split at their geometric mean, so even a range of 1e308 takes some 70 tries.
 */
function largestPassing(lo: number, hi: number, passes: (j: number) => boolean): number {
  let good = lo;
  let top = hi;
  while (good < top) {
    const mid =
      good >= 1 && top / good > 4
        ? Math.floor(Math.sqrt(good) * Math.sqrt(top))
        : good + Math.ceil((top - good) / 2);
    // Where doubles are sparser than the range's halves, there is nothing left to tell apart.
    if (!(mid > good && mid <= top)) break;
    if (passes(mid)) good = mid;
    else top = below(mid);
  }
  return good;
}
