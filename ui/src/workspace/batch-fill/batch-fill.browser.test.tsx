// Filling the batch rows from a numbered run and from a spreadsheet file, in the real page.
import { afterEach, describe, expect, test, vi } from "vitest";
import {
  button,
  click,
  control,
  mountWorkspace,
  RecordingBridge,
  savedAfterEdit,
  setValue,
  settle,
  showSection,
  text,
  unmountWorkspace,
} from "../../testing/workspace-harness";

afterEach(unmountWorkspace);

const rows = (caption: string) => control<HTMLTextAreaElement>(caption).value;
const message = () => text(".batch-fill-message");

async function runWith(fields: Record<string, string>) {
  for (const [caption, value] of Object.entries(fields)) await setValue(control(caption), value);
  await click("Fill Rows");
}

/** Chooses `file` in the file button's input, as the file chooser does. */
async function choose(file: File) {
  const input = document.querySelector<HTMLInputElement>(".batch-fill input[type=file]")!;
  const transfer = new DataTransfer();
  transfer.items.add(file);
  input.files = transfer.files;
  input.dispatchEvent(new Event("change", { bubbles: true }));
  await vi.waitFor(() => expect(message()).not.toBe(""));
}

async function drop(file: File) {
  const section = document.querySelector(".batch-section")!;
  const transfer = new DataTransfer();
  transfer.items.add(file);
  section.dispatchEvent(
    new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }),
  );
  await settle();
  expect(section.classList.contains("drop-over")).toBe(true);
  const event = new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true });
  section.dispatchEvent(event);
  expect(event.defaultPrevented).toBe(true);
  await vi.waitFor(() => expect(message()).not.toBe(""));
}

describe("numbered rows", () => {
  test("fill both row areas with the run, show its first label and save it", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Batch");
    await click("Next");
    await runWith({
      "Top pattern": "Bin {n}",
      "Bottom pattern": "{n:03}",
      From: "1",
      To: "120",
      Step: "1",
    });
    expect(message()).toBe("Filled 120 rows.");
    const top = rows("Top text rows").split("\n");
    const bottom = rows("Bottom text rows").split("\n");
    expect(top).toHaveLength(120);
    expect([top[0], top[9], top[119]]).toEqual(["Bin 1", "Bin 10", "Bin 120"]);
    expect([bottom[0], bottom[9], bottom[119]]).toEqual(["001", "010", "120"]);
    expect(text(".batch-counter")).toBe("Batch: 1 / 120");
    expect(button("Print All Loaded").disabled).toBe(false);
    const saved = await savedAfterEdit(bridge);
    expect(saved.batchTopRows).toBe(rows("Top text rows"));
    expect(saved.batchBottomRows).toBe(rows("Bottom text rows"));
  });

  test("a refused run says why and leaves the rows alone", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const before = [rows("Top text rows"), rows("Bottom text rows")];
    await runWith({ From: "1", To: "5000" });
    expect(message()).toBe("That run makes 5000 labels; a batch holds at most 1000.");
    expect(document.querySelector(".batch-fill-message.error")).not.toBeNull();
    await runWith({ To: "10", Step: "0" });
    expect(message()).toBe("Step must not be 0.");
    expect([rows("Top text rows"), rows("Bottom text rows")]).toEqual(before);
    // The typed run survives a visit to another section.
    await showSection("Printer");
    await showSection("Batch");
    expect(control("Step").value).toBe("0");
  });
});

describe("rows from a file", () => {
  const CSV =
    'Item,Bin,Note\r\n"End mill, 32mm","A1",x\r\n"Saw blade\r\n5mm","B ""2""",\r\nDrill,C3\r\n';

  test("a chosen CSV with quoted commas and line breaks fills the right rows", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    control("First row is a header").click();
    await settle();
    await choose(new File(["\uFEFF" + CSV], "parts.csv", { type: "text/csv" }));
    expect(message()).toBe("Filled 3 rows from parts.csv.");
    expect(rows("Top text rows")).toBe("End mill, 32mm\nSaw blade 5mm\nDrill");
    expect(rows("Bottom text rows")).toBe('A1\nB "2"\nC3');
    expect(text(".batch-counter")).toBe("Batch: 1 / 3");
  });

  test("a dropped TSV fills the rows, with its header kept when not skipped", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    await drop(new File(["Name\tCode\nBolt M4\t0042\n"], "bins.tsv"));
    expect(message()).toBe("Filled 2 rows from bins.tsv.");
    expect(rows("Top text rows")).toBe("Name\nBolt M4");
    expect(rows("Bottom text rows")).toBe("Code\n0042");
  });

  test("a UTF-8 file with one stray byte stays UTF-8 and the message names its line", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const utf8 = new TextEncoder().encode("Größe;1\nScrew M3, steel;2\n");
    const stray = new Uint8Array([...utf8, 0x4d, 0xe4, 0x3b, 0x33, 0x0a]);
    await choose(new File([stray], "parts.csv"));
    expect(message()).toBe(
      "Filled 3 rows from parts.csv. Line 3 of parts.csv has bytes that are not UTF-8, shown as \uFFFD.",
    );
    expect(document.querySelector(".batch-fill-message")!.classList.contains("warning")).toBe(true);
    expect(rows("Top text rows")).toBe("Größe\nScrew M3, steel\nM\uFFFD");
    expect(rows("Bottom text rows")).toBe("1\n2\n3");
  });

  test("a file dropped beside the Batch section neither fills the rows nor replaces the page", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const transfer = new DataTransfer();
    transfer.items.add(new File(["a,1"], "parts.csv"));
    for (const type of ["dragover", "drop"]) {
      const event = new DragEvent(type, {
        dataTransfer: transfer,
        bubbles: true,
        cancelable: true,
      });
      document.querySelector(".preview-panel")!.dispatchEvent(event);
      expect(event.defaultPrevented).toBe(true);
    }
    await settle(5);
    expect(message()).toBe("");
    expect(rows("Top text rows")).toBe("32mm end mill cutter\n5mm cutting saw");
  });

  test("a drop that carries only a file's address, as file managers offer it, says what to do", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const before = [rows("Top text rows"), rows("Bottom text rows")];
    const section = document.querySelector(".batch-section")!;
    const transfer = new DataTransfer();
    transfer.setData(
      "text/uri-list",
      "# from the file manager\r\nfile:///home/me/Stock%20list.csv\r\n",
    );
    const over = new DragEvent("dragover", {
      dataTransfer: transfer,
      bubbles: true,
      cancelable: true,
    });
    section.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
    const event = new DragEvent("drop", {
      dataTransfer: transfer,
      bubbles: true,
      cancelable: true,
    });
    section.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    await vi.waitFor(() =>
      expect(message()).toBe(
        "Only the address of Stock list.csv came with the drop, not the file; load it with Choose File.",
      ),
    );
    expect([rows("Top text rows"), rows("Bottom text rows")]).toEqual(before);
  });

  test("a file the host took from such a drop loads as if chosen, where it was dropped on the section", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const before = [rows("Top text rows"), rows("Bottom text rows")];
    const hostDrop = (x: number, y: number, extra: Record<string, unknown>) =>
      window.dispatchEvent(
        new CustomEvent("lindra-file-drop", { detail: { name: "Stock list.csv", x, y, ...extra } }),
      );
    const csv = btoa("Screw M3, steel;1\nNut M3;2\n");
    // Beside the section: nothing happens, as with a file dropped there in the page.
    const preview = document.querySelector(".preview-panel")!.getBoundingClientRect();
    hostDrop(preview.left + 10, preview.top + 10, { size: 30, base64: csv });
    await settle(5);
    expect(message()).toBe("");
    expect([rows("Top text rows"), rows("Bottom text rows")]).toEqual(before);

    const box = document.querySelector(".batch-section")!.getBoundingClientRect();
    const [x, y] = [box.left + box.width / 2, box.top + 40];
    hostDrop(x, y, { size: 30, base64: csv });
    await vi.waitFor(() => expect(message()).toBe("Filled 2 rows from Stock list.csv."));
    expect(rows("Top text rows")).toBe("Screw M3, steel\nNut M3");
    hostDrop(x, y, { size: 5e6 });
    await vi.waitFor(() => expect(message()).toBe("Stock list.csv is larger than 4 MB."));
    hostDrop(x, y, { error: "Permission denied" });
    await vi.waitFor(() =>
      expect(message()).toBe("Could not read Stock list.csv: Permission denied"),
    );
  });

  test("a file dropped on a text field never becomes label text; plain text still drops in", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Top Text");
    const field = control("Text");
    const dropOn = (fill: (transfer: DataTransfer) => void) => {
      const transfer = new DataTransfer();
      fill(transfer);
      const event = new DragEvent("drop", {
        dataTransfer: transfer,
        bubbles: true,
        cancelable: true,
      });
      field.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(dropOn((t) => t.setData("text/uri-list", "file:///tmp/parts.csv"))).toBe(true);
    expect(dropOn((t) => t.items.add(new File(["a,1"], "parts.csv")))).toBe(true);
    expect(dropOn((t) => t.setData("text/plain", "Bolt M4"))).toBe(false);
    expect(dropOn((t) => t.setData("text/uri-list", "https://example.com/"))).toBe(false);
  });

  test.each([
    [
      "a binary file",
      new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0, 0, 0, 0x0d])], "photo.csv"),
      "photo.csv is not a text file. Save the sheet as CSV or as tab-separated text.",
    ],
    [
      "one column",
      new File(["only\none\ncolumn\n"], "list.csv"),
      "list.csv has only one column; the batch needs two (top and bottom text).",
    ],
    ["a workbook", new File(["a,1"], "sheet.xlsx"), "sheet.xlsx is not a .csv or .tsv file."],
  ])("refuses %s with a clear message", async (_name, file, expected) => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const before = [rows("Top text rows"), rows("Bottom text rows")];
    await choose(file);
    expect(message()).toBe(expected);
    expect([rows("Top text rows"), rows("Bottom text rows")]).toEqual(before);
  });
});
