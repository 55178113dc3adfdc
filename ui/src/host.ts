// The host's commands as the interface calls them, one row each: the only place that names them.
// Adding a command is one row here (and one in the host's command table,
// host/commands/command_table.cpp).
import { invokeCommand, type Invoke } from "./bridge";
import type { LabelSettings } from "./settings/types";

/** load_config: the file's text, null without a file, or a text the host read as another encoding. */
export type LoadAnswer = string | null | { text: string; encoding: string };
/** save_config: the path written, with where a file that could not be read was kept first. */
export type SaveAnswer = string | { path: string; backup: string };

export interface PrintResult {
  target: string;
  bytes: number;
  message: string;
}

/** printer_status: what the printer says of itself over SNMP. */
export interface PrinterStatus {
  available: true;
  model: string;
  /** The device's own name for itself; may be empty. */
  description: string;
  roll: {
    name: string;
    kind: "none" | "continuous" | "die-cut" | "unknown";
    widthMm: number;
    lengthMm: number;
  };
  /** The media ids that print on the loaded roll. */
  media: string[];
  /** What the status cannot tell of the roll, or "". */
  note: string;
  /** Conditions that stop a print, in words. */
  errors: string[];
  /** Conditions that pass by themselves ("printing", "printer in use"). */
  busy: string[];
  phase: "waiting" | "printing";
}
export type StatusAnswer = PrinterStatus | { available: false; why: string };

/** One printer find_printers found: one row per address, whichever ways it answered. */
export interface FoundPrinter {
  /** Text from the network (at most 128 characters, no control characters): shown as text only. */
  name: string;
  model: string;
  address: string;
  port: number;
  /** The loaded roll and the state, where the printer's SNMP status answered; else "". */
  roll: string;
  state: string;
  foundBy: ("DNS-SD" | "SNMP")[];
}
/** find_printers: the printers found, and what each way of searching tried or why it could not. */
export interface SearchAnswer {
  printers: FoundPrinter[];
  dnsSd: { service: string; problem: string | null };
  snmp: { targets: string[]; problem: string | null };
}

/** The settings the host prints with; the rest of the record (texts, batch rows) is in the image. */
export const PRINT_CONFIG_FIELDS = [
  "printerIp",
  "printerPort",
  "designHeightInches",
  "dpi",
  "media",
  "autoCut",
  "continuousFeedMarginDots",
] as const;
export type PrintConfig = Pick<LabelSettings, (typeof PRINT_CONFIG_FIELDS)[number]>;

export interface PrintRequest {
  /** A prepared record; only its print settings are sent. */
  config: PrintConfig;
  /** RGBA, `width` × `height`; the bridge writes it as a JSON list of integers. */
  imageData: ArrayLike<number>;
  width: number;
  height: number;
}

function printConfig(config: PrintConfig): PrintConfig {
  return Object.fromEntries(
    PRINT_CONFIG_FIELDS.map((field) => [field, config[field]]),
  ) as PrintConfig;
}

/** One command: its name and how its parameters become the arguments object. */
interface CommandRow<Params extends unknown[], Answer> {
  name: string;
  args: (...params: Params) => Record<string, unknown>;
  /** Only carries the answer's type. */
  answer?: Answer;
}

const row = <Params extends unknown[], Answer>(
  name: string,
  args: (...params: Params) => Record<string, unknown>,
): CommandRow<Params, Answer> => ({ name, args });

const COMMANDS = {
  loadConfig: row<[], LoadAnswer>("load_config", () => ({})),
  saveConfig: row<[contents: string], SaveAnswer>("save_config", (contents) => ({ contents })),
  testConnection: row<[ip: string, port: number], string>("test_connection", (ip, port) => ({
    ip,
    port,
  })),
  printLabel: row<[request: PrintRequest], PrintResult>("print_label", (request) => ({
    request: { ...request, config: printConfig(request.config) },
  })),
  printerStatus: row<[ip: string, port: number, community: string], StatusAnswer>(
    "printer_status",
    (ip, port, community) => ({ ip, port, community }),
  ),
  findPrinters: row<[community: string], SearchAnswer>("find_printers", (community) => ({
    community,
  })),
};

type Commands = typeof COMMANDS;

/** Each command as a call that resolves to its answer, or rejects with the host's error text. */
export type Host = {
  [Key in keyof Commands]: Commands[Key] extends CommandRow<infer Params, infer Answer>
    ? (...params: Params) => Promise<Answer>
    : never;
};

/** The commands over `invoke`: the injected bridge, or a test's stand-in of it. */
export function createHost(invoke: Invoke = invokeCommand): Host {
  const calls = Object.entries(COMMANDS).map(([key, command]) => [
    key,
    (...params: never[]) =>
      invoke(
        command.name,
        (command.args as (...given: never[]) => Record<string, unknown>)(...params),
      ),
  ]);
  return Object.fromEntries(calls) as Host;
}

/** The commands over the bridge the host injected. */
export const host: Host = createHost();
