// Finding a finder pattern in printed dots the way a scanner does: along rows and along columns,
// runs of dark-light-dark-light-dark in the ratio 1:1:3:1:1 (each neighbouring pair within half a
// module of its share), several such lines next to each other, and a bundle of rows crossing a
// bundle of columns. The centre found this way, not the drawn one, anchors the sampling grid.

/** The printed dots around the code: `dark(j, k)` at column j, row k; false outside. */
export interface Dots {
  dark(j: number, k: number): boolean;
}

export interface Point {
  x: number;
  y: number;
}

/** Where a finder pattern should be: its 7 × 7-module square, in dots. */
export interface FinderBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** One scan line through a pattern: where its centre run starts and ends, and its rings' middles. */
interface FinderLine {
  /** The line's own place: the row of a horizontal line, the column of a vertical one. */
  at: number;
  start: number;
  end: number;
  /** The middles of the outer ring's two crossings: the pattern's centre lies halfway. */
  outerStart: number;
  outerEnd: number;
}

/**
 * A pair of neighbouring runs measured against the five runs' total, in fourteenths rounded down
 * to even steps the way zbar's decoder buckets them: 0 for a 1 + 1 pair, 2 for a 1 + 3 pair. (Its
 * widths are in 1/32 dot, so its rounding term of one such unit never moves a whole-dot ratio.)
 */
function pairClass(pair: number, total: number): number {
  const q = Math.floor((14 * pair) / total);
  return q < 3 ? -1 : Math.floor((q - 3) / 2);
}

/**
 * Length of the run of `dark` starting at `from` going in `step` (±1), counted up to `limit`:
 * a run as long as the whole pattern already spoils its ratio.
 */
function runLength(
  read: (i: number) => boolean,
  from: number,
  step: number,
  dark: boolean,
  limit: number,
) {
  let n = 0;
  while (n < limit && read(from + step * n) === dark) n += 1;
  return n;
}

/** The 1:1:3:1:1 line through `middle` along `read`, or null when the runs do not match. */
function lineThrough(
  read: (i: number) => boolean,
  middle: number,
  at: number,
  limit: number,
): FinderLine | null {
  if (!read(middle)) return null;
  const start = middle - runLength(read, middle, -1, true, limit) + 1;
  const end = middle + runLength(read, middle, 1, true, limit);
  const gapBefore = runLength(read, start - 1, -1, false, limit);
  const ringBefore = runLength(read, start - 1 - gapBefore, -1, true, limit);
  const gapAfter = runLength(read, end, 1, false, limit);
  const ringAfter = runLength(read, end + gapAfter, 1, true, limit);
  const runs = [ringBefore, gapBefore, end - start, gapAfter, ringAfter];
  if (runs.some((run) => run === 0)) return null;
  const total = runs.reduce((sum, run) => sum + run, 0);
  const expected = [0, 2, 2, 0];
  for (let i = 0; i < 4; i += 1) {
    if (pairClass(runs[i] + runs[i + 1], total) !== expected[i]) return null;
  }
  return {
    at,
    start,
    end,
    outerStart: start - gapBefore - ringBefore / 2,
    outerEnd: end + gapAfter + ringAfter / 2,
  };
}

/**
 * Bundles of neighbouring lines, as zbar groups them: each next line within a quarter of the
 * centre run's length of the last one in place and ends; a bundle counts with at least three
 * lines and at least one line for each five dots of centre run.
 */
function bundles(lines: FinderLine[]): FinderLine[][] {
  const found: FinderLine[][] = [];
  const used = new Uint8Array(lines.length);
  for (let i = 0; i < lines.length - 1; i += 1) {
    if (used[i]) continue;
    const bundle = [lines[i]];
    const members = [i];
    let length = lines[i].end - lines[i].start;
    for (let j = i + 1; j < lines.length; j += 1) {
      if (used[j]) continue;
      const a = bundle[bundle.length - 1];
      const b = lines[j];
      const reach = (a.end - a.start + 1) / 4;
      if (Math.abs(a.at - b.at) > reach) break;
      if (
        Math.abs(a.start - b.start) > reach ||
        Math.abs(a.end - b.end) > reach ||
        Math.abs(a.outerStart - b.outerStart) > reach ||
        Math.abs(a.outerEnd - b.outerEnd) > reach
      )
        continue;
      bundle.push(b);
      members.push(j);
      length += b.end - b.start;
    }
    if (bundle.length < 3 || bundle.length * 5 < length / bundle.length) continue;
    for (const j of members) used[j] = 1;
    found.push(bundle);
  }
  return found;
}

const middleOf = (bundle: FinderLine[]) => bundle[bundle.length >> 1];
const centreOf = (line: FinderLine) => (line.outerStart + line.outerEnd) / 2;

/** Whether a row's line and a column's line cross inside both centre runs. */
function crossing(row: FinderLine, column: FinderLine): boolean {
  return (
    row.start <= column.at + 0.5 &&
    column.at + 0.5 < row.end &&
    column.start <= row.at + 0.5 &&
    row.at + 0.5 < column.end
  );
}

/** The finder lines found on the dot lines through a pattern's middle 3 of 7 modules (and a bit). */
function linesAcross(
  start: number,
  extent: number,
  lineAt: (k: number) => FinderLine | null,
): FinderLine[] {
  const found: FinderLine[] = [];
  for (let k = Math.floor(start + (extent * 1.5) / 7); k < start + (extent * 5.5) / 7; k += 1) {
    const line = lineAt(k);
    if (line) found.push(line);
  }
  return found;
}

/**
 * The centre of the finder pattern expected in `box`, found from its printed rows and columns,
 * or null when a scanner would not find it there.
 */
export function locateFinder(dots: Dots, box: FinderBox): Point | null {
  const middleX = Math.floor(box.left + box.width / 2);
  const middleY = Math.floor(box.top + box.height / 2);
  // Lines through the centre 3 × 3 modules (a little more, for a centre printed wide).
  const rows = linesAcross(box.top, box.height, (k) =>
    lineThrough((j) => dots.dark(j, k), middleX, k, Math.ceil(box.width) + 1),
  );
  const columns = linesAcross(box.left, box.width, (j) =>
    lineThrough((k) => dots.dark(j, k), middleY, j, Math.ceil(box.height) + 1),
  );
  const rowBundles = bundles(rows);
  const columnBundles = bundles(columns);
  for (const rowBundle of rowBundles) {
    const row = middleOf(rowBundle);
    const crossed = columnBundles.filter((bundle) => crossing(row, middleOf(bundle)));
    if (crossed.length === 0) continue;
    const column = middleOf(crossed[crossed.length >> 1]);
    const alongRows = rowBundles.filter((bundle) => crossing(middleOf(bundle), column));
    const mean = (values: number[]) => values.reduce((sum, v) => sum + v, 0) / values.length;
    return {
      x: mean(alongRows.map((bundle) => centreOf(middleOf(bundle)))),
      y: mean(crossed.map((bundle) => centreOf(middleOf(bundle)))),
    };
  }
  return null;
}
