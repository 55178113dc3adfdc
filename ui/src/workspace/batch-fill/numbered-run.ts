// A numbered run of batch rows: a pattern per column whose number field {n} or {n:03} is replaced by
// each number from start to end, giving ordinary row text for the two row areas.

/** The longest batch that a run or a file may fill; a roll of die-cut labels holds fewer. */
export const MAX_BATCH_ROWS = 1000;

export interface NumberedRunInput {
  topPattern: string;
  bottomPattern: string;
  /** The three numbers as typed; each must be a whole number. */
  start: string;
  end: string;
  step: string;
}

export type RowsResult =
  | {
      ok: true;
      topRows: string;
      bottomRows: string;
      count: number;
      /** What the user should check although the rows were filled, in plain words. */
      warnings?: string[];
    }
  | { ok: false; error: string };

const FIELD = /\{n(?::([^}]*))?\}/g;

/** Checks a pattern's number fields; gives the error text or null. */
function patternError(pattern: string, column: string): string | null {
  for (const match of pattern.matchAll(FIELD)) {
    const format = match[1];
    if (format !== undefined && !/^0[1-9]$/.test(format)) {
      return `${column} pattern: write the number as {n} or with zeros as {n:03}, not ${match[0]}.`;
    }
  }
  return null;
}

/** The number at least `width` characters wide, zeros after any minus sign (as {n:03} reads). */
function padded(n: number, width: number): string {
  if (n >= 0) return String(n).padStart(width, "0");
  return `-${String(-n).padStart(width - 1, "0")}`;
}

export function fillPattern(pattern: string, n: number): string {
  return pattern.replace(FIELD, (_field, format: string | undefined) =>
    padded(n, format === undefined ? 0 : Number(format)),
  );
}

function wholeNumber(text: string, caption: string): number | string {
  const trimmed = text.trim();
  if (!/^[-+]?\d+$/.test(trimmed)) return `${caption} must be a whole number.`;
  const value = Number(trimmed);
  if (!Number.isSafeInteger(value)) return `${caption} is too large.`;
  return value;
}

export function expandNumberedRun(input: NumberedRunInput): RowsResult {
  if (input.topPattern === "" && input.bottomPattern === "") {
    return { ok: false, error: "Enter a pattern for the top or the bottom rows." };
  }
  const patternProblem =
    patternError(input.topPattern, "Top") ?? patternError(input.bottomPattern, "Bottom");
  if (patternProblem) return { ok: false, error: patternProblem };
  const numbers = [
    wholeNumber(input.start, "From"),
    wholeNumber(input.end, "To"),
    wholeNumber(input.step, "Step"),
  ];
  const problem = numbers.find((n) => typeof n === "string");
  if (problem !== undefined) return { ok: false, error: problem };
  const [start, end, step] = numbers as number[];
  if (step === 0) return { ok: false, error: "Step must not be 0." };
  if ((end - start) * step < 0) {
    return {
      ok: false,
      error: `Step ${step} never gets from ${start} to ${end}; use ${-step}.`,
    };
  }
  const count = Math.floor((end - start) / step) + 1;
  if (count > MAX_BATCH_ROWS) {
    return {
      ok: false,
      error: `That run makes ${count} labels; a batch holds at most ${MAX_BATCH_ROWS}.`,
    };
  }
  const top: string[] = [];
  const bottom: string[] = [];
  for (let i = 0; i < count; i += 1) {
    const n = start + i * step;
    top.push(fillPattern(input.topPattern, n));
    bottom.push(fillPattern(input.bottomPattern, n));
  }
  // A column without a pattern is left empty rather than filled with empty rows.
  return {
    ok: true,
    topRows: input.topPattern === "" ? "" : top.join("\n"),
    bottomRows: input.bottomPattern === "" ? "" : bottom.join("\n"),
    count,
  };
}
