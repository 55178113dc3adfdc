// The status line and the pill after the actions: failures stand out and are announced, a failure
// goes once its cause is mended, and the pill's dot says whether the printer answered.
import { afterEach, describe, expect, test, vi } from "vitest";
import {
  click,
  control,
  mountWorkspace,
  RecordingBridge,
  setValue,
  statusText,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const bar = () => document.querySelector<HTMLElement>(".status-bar")!;
const dot = () => document.querySelector(".connection-pill .pulse")!.classList;

describe("status line", () => {
  test("is a live region; a failure is an alert, styled, and stays until the next action", async () => {
    let refuse = true;
    const bridge = new RecordingBridge({
      test_connection: () => {
        if (refuse) throw "Could not connect to 127.0.0.1:9100: Connection refused (os error 111)";
        return "Connection OK: 127.0.0.1:9100";
      },
    });
    await mountWorkspace(bridge);
    expect([bar().getAttribute("role"), bar().classList.contains("failed")]).toEqual([
      "status",
      false,
    ]);
    await click("Test Connection");
    await vi.waitFor(() => expect(statusText()).toMatch(/^Connection failed: /));
    expect([bar().getAttribute("role"), bar().classList.contains("failed")]).toEqual([
      "alert",
      true,
    ]);
    const colour = getComputedStyle(bar()).color;
    expect(colour).not.toBe(getComputedStyle(document.querySelector(".brand-subtitle")!).color);
    expect(getComputedStyle(bar(), "::before").content).toBe('"!"');
    // An edit elsewhere leaves it in place.
    await setValue(control("Label width"), "2");
    expect(statusText()).toMatch(/^Connection failed: /);
    refuse = false;
    await click("Test Connection");
    await vi.waitFor(() => expect(statusText()).toMatch(/^Connection OK: 127\.0\.0\.1:9100/));
    expect(bar().getAttribute("role")).toBe("status");
  });

  test.each([
    ["the label's size", "Label width", "3000", "2"],
    ["the port", "Raw TCP port", null, "9101"],
  ])("a failure goes once %s is mended", async (_what, field, before, mended) => {
    const bridge = new RecordingBridge({
      print_label: () => {
        throw "Could not connect to 127.0.0.1:9100: connection timed out";
      },
    });
    await mountWorkspace(bridge);
    if (before !== null) await setValue(control(field), before);
    await click("Print Displayed");
    await vi.waitFor(() => expect(statusText()).toMatch(/^Print failed: /));
    const failure = statusText();
    // An edit that is no cure leaves the failure in view.
    await setValue(control("Label height"), "1.1");
    expect(statusText()).toBe(failure);
    await setValue(control(field), mended);
    expect(statusText()).toBe("Ready");
  });
});

describe("connection pill", () => {
  test("its dot is grey until tested, green after Connection OK, red after a failure", async () => {
    let answer: () => unknown = () => "Connection OK: 127.0.0.1:9100";
    const bridge = new RecordingBridge({ test_connection: () => answer() });
    await mountWorkspace(bridge);
    expect(dot().contains("untested")).toBe(true);
    await click("Test Connection");
    await vi.waitFor(() => expect(dot().contains("ok")).toBe(true));
    expect(getComputedStyle(document.querySelector(".pulse")!).backgroundColor).toBe(
      "rgb(31, 157, 85)",
    );
    answer = () => {
      throw "Could not connect to 127.0.0.1:9100: connection timed out";
    };
    await click("Test Connection");
    await vi.waitFor(() => expect(dot().contains("failed")).toBe(true));
    expect(getComputedStyle(document.querySelector(".pulse")!).backgroundColor).toBe(
      "rgb(211, 47, 31)",
    );
    // Another address has not answered yet.
    await setValue(control("Printer IP"), "127.0.0.2");
    expect(dot().contains("untested")).toBe(true);
  });
});
