// Workspace page actions through WebDriver script execution, shared by the end-to-end tests and
// the benchmarks that drive the real program.
import model from "../../../ui/src/printer/printer-model.json";
import { waitUntil } from "./wait";
import { type WebDriverSession } from "./webdriver";

/** Page actions through WebDriver script execution, by caption and button text. */
export function workspacePage(session: WebDriverSession) {
  const run = <T>(body: string, ...args: unknown[]) => session.execute<T>(body, args);
  /**
   * Types a whole value into the control under a caption, as one input event. Just after start the
   * page may not have built its fields yet: it waits for the field for up to 15 s.
   */
  const fill = async (caption: string, value: string) => {
    const typed = () =>
      run<boolean>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         if (!field) return false;
         const input = field.querySelector("input, textarea");
         input.value = arguments[1];
         input.dispatchEvent(new Event("input", { bubbles: true }));
         return true;`,
        caption,
        value,
      );
    await waitUntil(`field ${caption}`, typed, (found) => found);
  };
  /**
   * Clicks the button whose trimmed text is `text` (a section in the sidebar, an action). Just
   * after start the page may not have built its buttons yet: it waits for the button for up to 15 s.
   */
  const click = async (text: string) => {
    const clicked = () =>
      run<boolean>(
        `const b = [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]);
         if (!b) return false;
         b.click();
         return true;`,
        text,
      );
    await waitUntil(`button ${text}`, clicked, (found) => found);
  };
  return {
    // The page may still be starting: no status bar yet reads as an empty status.
    status: () => run<string>("return document.querySelector('.status-bar')?.textContent ?? ''"),
    /**
     * From now on keeps every status text the page shows, in order: a later action's status (an
     * autosave's answer) can replace an earlier one before a probe of `status` sees it.
     */
    recordStatuses: () =>
      run<void>(
        `const seen = (window.__lindraStatuses = []);
         const note = () => {
           const text = document.querySelector(".status-bar")?.textContent ?? "";
           if (seen[seen.length - 1] !== text) seen.push(text);
         };
         note();
         new MutationObserver(note).observe(document.body, {
           subtree: true, childList: true, characterData: true,
         });`,
      ),
    /** The status texts shown since `recordStatuses`, oldest first. */
    statusesSeen: () => run<string[]>("return window.__lindraStatuses ?? []"),
    pill: () => run<string>("return document.querySelector('.connection-pill')?.textContent ?? ''"),
    /** Picks the entry shown as `option` in the list under a caption. */
    select: (caption: string, option: string) =>
      run<void>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         const select = field.querySelector("select");
         const index = [...select.options].findIndex((o) => o.textContent === arguments[1]);
         if (index < 0) throw new Error("no option " + arguments[1]);
         select.selectedIndex = index;
         select.dispatchEvent(new Event("change", { bubbles: true }));`,
        caption,
        option,
      ),
    /** The text of the first element the selector matches, or null when there is none. */
    textOf: (selector: string) =>
      run<string | null>(
        `return document.querySelector(arguments[0])?.textContent ?? null`,
        selector,
      ),
    /** The text in the control under a caption. */
    fieldValue: (caption: string) =>
      run<string>(
        `const field = [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span")?.textContent === arguments[0]);
         return field?.querySelector("input, textarea")?.value ?? "";`,
        caption,
      ),
    click,
    fill,
    /**
     * Points the printer settings at a printer on loopback (a stand-in) at `port`, and its SNMP
     * agent at `snmpPort` when given, from any section.
     */
    usePrinter: async (port: number, snmpPort?: number) => {
      await click("Printer");
      await fill("Printer IP", "127.0.0.1");
      await fill("Raw TCP port", String(port));
      if (snmpPort !== undefined) await fill("SNMP port", String(snmpPort));
    },
    /** Picks "Black" or "Red" in the colour control under a caption. */
    pickColour: (caption: string, option: "Black" | "Red") =>
      run<void>(
        `const group = [...document.querySelectorAll(".colour-choice")]
           .find((g) => g.querySelector("span")?.textContent === arguments[0]);
         const choice = [...group.querySelectorAll("label")].find((l) => l.textContent === arguments[1]);
         choice.querySelector("input").click();`,
        caption,
        option,
      ),
    /** The note under the colour control captioned `caption`, or null. */
    colourNote: (caption: string) =>
      run<string | null>(
        `const group = [...document.querySelectorAll(".colour-choice")]
           .find((g) => g.querySelector("span")?.textContent === arguments[0]);
         return group?.querySelector(".colour-note")?.textContent ?? null;`,
        caption,
      ),
    /**
     * The preview's pixels as one character per dot, by the printer model's rules for the
     * black/red roll: "1" where the printer makes a black dot, "2" a red one, "0" none. (On other
     * rolls the preview draws no red, so this is what they print too.)
     */
    previewDots: () =>
      run<{ width: number; height: number; dots: string }>(
        `const [dark, red] = arguments;
         const canvas = document.querySelector("canvas.label-canvas");
         const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
         let dots = "";
         for (let i = 0; i < data.length; i += 4) {
           const [r, g, b, a] = [data[i], data[i + 1], data[i + 2], data[i + 3]];
           const lead = r - Math.min(g, b);
           if (a >= red.minAlpha && r >= red.minRed && lead >= red.minRedLead &&
               red.hueSpread * Math.abs(g - b) <= lead) dots += "2";
           else if (a >= dark.minAlpha &&
               dark.redWeight * r + dark.greenWeight * g + dark.blueWeight * b <= dark.maxWeightedSum) dots += "1";
           else dots += "0";
         }
         return { width: canvas.width, height: canvas.height, dots };`,
        model.darkDot,
        model.redDot,
      ),
  };
}

export type WorkspacePage = ReturnType<typeof workspacePage>;
