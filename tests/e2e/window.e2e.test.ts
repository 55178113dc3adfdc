// The real window, its interface, the command bridge and the navigation guard,
// all in one running program.
import { execFileSync, spawnSync } from "node:child_process";
import { createServer, type Server } from "node:http";
import { createServer as createNetServer } from "node:net";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { invokeInPage } from "./rig/bridge";
import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { startStandin, standinAvailable } from "./rig/standin";
import { waitUntil } from "./rig/wait";

let lindra: RunningLindra;

const hasX11Tools = ["xwininfo", "xprop"].every(
  (tool) => spawnSync("sh", ["-c", `command -v ${tool}`]).status === 0,
);

beforeAll(async () => {
  lindra = await startLindra();
});

afterAll(async () => {
  await lindra?.stop();
});

describe("window", () => {
  it("shows the interface titled Lindra from the private scheme", async () => {
    expect(await lindra.session.title()).toBe("Lindra");
    expect(await lindra.session.url()).toBe("lindra://app/index.html");
    // The interface script ran and built something into #root.
    const rootFilled = await lindra.session.execute<boolean>(
      "return document.getElementById('root').childElementCount > 0",
    );
    expect(rootFilled).toBe(true);
  });

  it.runIf(hasX11Tools)("carries the 256 x 256 application icon", () => {
    const env = { ...process.env, DISPLAY: lindra.display };
    const tree = execFileSync("xwininfo", ["-root", "-tree"], { env, encoding: "utf8" });
    const id = tree.match(/^\s*(0x[0-9a-f]+) "Lindra":/m)?.[1];
    expect(id).toBeDefined();
    const icon = execFileSync("xprop", ["-id", id!, "-len", "100000000", "_NET_WM_ICON"], {
      env,
      encoding: "utf8",
      maxBuffer: 64 * 1024 * 1024,
    });
    // xprop draws each icon of the property under an "Icon (w x h):" line, but only
    // when it reads the whole property (hence -len).
    expect(icon).toMatch(/Icon \(256 x 256\):/);
  });

  it("has a client area of 1220 x 780", async () => {
    const size = await lindra.session.execute<number[]>(
      "return [window.innerWidth, window.innerHeight]",
    );
    expect(size).toEqual([1220, 780]);
  });
});

describe("QR check", () => {
  // The check decodes the preview in the real web view (its decoder is evaluated on first use).
  it("warns while a line drawn through the QR code keeps it from decoding", async () => {
    const page = workspacePage(lindra.session);
    const warning = () =>
      lindra.session.execute<string>(
        "return document.querySelector('.qr-warning-text')?.textContent ?? ''",
      );
    await page.click("Bottom Text");
    await page.fill("Line Y", "20");
    await page.fill("Thickness", "160");
    await waitUntil(
      "the QR warning",
      warning,
      (text) => text === "The QR code in the preview does not decode. Keep text and lines off it.",
    );
    await page.fill("Line Y", "212");
    await page.fill("Thickness", "3");
    await waitUntil("no QR warning", warning, (text) => text === "");
  });
});

describe("window size", () => {
  const clientArea = () =>
    lindra.session.execute<number[]>("return [window.innerWidth, window.innerHeight]");
  const pageFit = () =>
    lindra.session.execute<{ scroll: number[]; statusInView: boolean }>(
      `const root = document.documentElement;
       const bar = document.querySelector(".status-bar")?.getBoundingClientRect();
       return {
         scroll: [root.scrollWidth, root.scrollHeight],
         statusInView: !!bar && bar.top >= 0 && bar.bottom <= window.innerHeight,
       };`,
    );

  it("can grow, and cannot shrink below a client area of 1040 x 680", async () => {
    const start = await lindra.session.windowRect();
    try {
      await lindra.session.setWindowRect({ width: start.width + 200, height: start.height + 100 });
      await expect.poll(clientArea).toEqual([1420, 880]);
      await lindra.session.setWindowRect({ width: 500, height: 300 });
      await expect.poll(clientArea).toEqual([1040, 680]);
      // The page fits the least window: no scrolling, the status line wholly in view.
      await expect.poll(pageFit).toEqual({ scroll: [1040, 680], statusInView: true });
      // The preview stays in view beside the editor.
      const preview = await lindra.session.execute<number[]>(
        `const canvas = document.querySelector("canvas.label-canvas").getBoundingClientRect();
         const editor = document.querySelector(".editor-panel").getBoundingClientRect();
         return [canvas.left - editor.right, canvas.top, window.innerHeight - canvas.bottom, canvas.width];`,
      );
      expect(preview[0]).toBeGreaterThan(0);
      expect(preview[1]).toBeGreaterThan(0);
      expect(preview[2]).toBeGreaterThan(0);
      expect(preview[3]).toBeGreaterThan(300);
    } finally {
      await lindra.session.setWindowRect({ width: start.width, height: start.height });
    }
    await expect.poll(clientArea).toEqual([1220, 780]);
  });
});

describe("hostBridge", () => {
  it.each([
    ["load_Config", {}, "Command load_Config not found"],
    ["load_config ", {}, "Command load_config  not found"],
    ["test_connection", { port: 9100 }, "command test_connection missing required key ip"],
  ])("refuses %j with its exact text", async (command, args, message) => {
    expect(await invokeInPage(lindra.session, command, args)).toEqual({ rejected: message });
  });

  it("refuses a bad argument, naming the key, the command and the value", async () => {
    const outcome = await invokeInPage(lindra.session, "test_connection", {
      ip: "127.0.0.1",
      port: 70000,
    });
    expect(outcome).toHaveProperty("rejected");
    const message = (outcome as { rejected: string }).rejected;
    expect(message.startsWith("invalid args `port` for command `test_connection`: ")).toBe(true);
    expect(message).toContain("70000");
  });

  it("sends typed arrays as JSON arrays of integers", async () => {
    // A byte array where a string belongs is refused as a sequence, not as a map.
    const outcome = await invokeInPage(
      lindra.session,
      "save_config",
      null,
      "({ contents: new Uint8Array([1, 2, 3]) })",
    );
    const message = (outcome as { rejected: string }).rejected;
    expect(message.startsWith("invalid args `contents` for command `save_config`: ")).toBe(true);
    expect(message).toMatch(/sequence/);
  });

  it.runIf(standinAvailable())("answers test_connection from a printer on loopback", async () => {
    const printer = await startStandin();
    try {
      const outcome = await invokeInPage(lindra.session, "test_connection", {
        ip: "127.0.0.1",
        port: printer.port,
      });
      expect(outcome).toEqual({ fulfilled: `Connection OK: 127.0.0.1:${printer.port}` });
    } finally {
      await printer.stop();
    }
  });

  it.runIf(standinAvailable())("answers calls in the order they were made", async () => {
    // The first call waits for the 4-second connect limit; the second, cheap
    // one must still be answered after it.
    const printer = await startStandin("never-accept");
    try {
      const order = await lindra.session.executeAsync<string[]>(
        `const [port] = args;
         const order = [];
         const slow = hostBridge.invoke("test_connection", { ip: "127.0.0.1", port })
           .catch(() => order.push("slow"));
         const quick = hostBridge.invoke("no_such_command", {}).catch(() => order.push("quick"));
         await Promise.all([slow, quick]);
         return order;`,
        [printer.port],
      );
      expect(order).toEqual(["slow", "quick"]);
    } finally {
      await printer.stop();
    }
  });
});

describe("call channel", () => {
  it("refuses bodies that are not the bridge's own, and keeps running", async () => {
    const answers = await lindra.session.executeAsync<string[]>(
      `const call = '"no_such_command"\\n{}';
       const send = (init) => fetch("/.lindra-call", { method: "POST", ...init }).then((r) => r.text());
       return [
         await send({ body: new Blob([call]) }),
         await send({ body: call }),
         await send({ headers: { "Content-Type": "application/x-lindra-call" }, body: "no newline" }),
         await send({ headers: { "Content-Type": "application/x-lindra-call" }, body: call }),
       ];`,
    );
    expect(answers).toEqual([
      '0"malformed command call"',
      '0"malformed command call"',
      '0"malformed command call"',
      '0"Command no_such_command not found"',
    ]);
  });
});

describe("navigation guard", () => {
  let server: Server;
  let requests = 0;
  let foreignUrl = "";

  beforeAll(async () => {
    server = createServer((_, response) => {
      requests += 1;
      response.end("<title>foreign</title><script>window.reached = true</script>");
    });
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const address = server.address();
    foreignUrl = `http://127.0.0.1:${typeof address === "object" && address ? address.port : 0}/`;
  });

  afterAll(async () => {
    server.closeAllConnections(); // the preconnect would hold close() for a minute
    await new Promise((resolve) => server.close(resolve));
  });

  it("keeps the top frame, frames and new windows on the program's own origin", async () => {
    const outcome = await lindra.session.executeAsync<{ opened: boolean; frameUrl: string }>(
      `const [url] = args;
       const frame = document.createElement("iframe");
       frame.src = url;
       document.body.appendChild(frame);
       const opened = window.open(url) !== null;
       const link = document.createElement("a");
       link.href = url;
       link.target = "_blank";
       document.body.appendChild(link);
       link.click();
       location.href = url;
       await new Promise((resolve) => setTimeout(resolve, 1500));
       let frameUrl;
       try { frameUrl = frame.contentWindow.location.href; } catch (error) { frameUrl = "unreadable: " + error; }
       frame.remove();
       link.remove();
       return { opened, frameUrl };`,
      [foreignUrl],
    );
    expect(outcome.opened).toBe(false);
    expect(outcome.frameUrl).toBe("about:blank");
    expect(await lindra.session.url()).toBe("lindra://app/index.html");
    expect(await lindra.session.title()).toBe("Lindra");
    // WebKit may open a bare TCP connection (a preconnect for the _blank link)
    // before the policy refuses it; no request is ever sent on it.
    expect(requests).toBe(0);
  });

  it("runs no call while the view shows another document", async () => {
    // about:blank may be shown, but it is not the program's document: a call
    // sent from it, even one whose answer it cannot read, must not run.
    const connections = { count: 0 };
    const listener = createNetServer((socket) => {
      connections.count += 1;
      socket.destroy();
    });
    await new Promise<void>((resolve) => listener.listen(0, "127.0.0.1", resolve));
    const address = listener.address();
    const port = typeof address === "object" && address ? address.port : 0;
    try {
      await lindra.session.execute("location.href = 'about:blank'");
      await expect.poll(() => lindra.session.url()).toBe("about:blank");
      const outcome = await lindra.session.executeAsync<{
        bridge: string;
        direct: string;
        typed: string;
      }>(
        `const [port] = args;
         const call = '"test_connection"\\n' + JSON.stringify({ ip: "127.0.0.1", port });
         const bridge = await window.hostBridge.invoke("test_connection", { ip: "127.0.0.1", port })
           .then((value) => "fulfilled: " + value, (error) => "rejected: " + error);
         const direct = await fetch("lindra://app/.lindra-call", { method: "POST", mode: "no-cors", body: call })
           .then((response) => "answered " + response.type, (error) => "failed: " + error);
         const typed = await fetch("lindra://app/.lindra-call", {
           method: "POST", headers: { "Content-Type": "application/x-lindra-call" }, body: call })
           .then((response) => "answered " + response.type, (error) => "failed: " + error);
         return { bridge, direct, typed };`,
        [port],
      );
      expect(outcome.bridge).toMatch(/^rejected: /);
      expect(connections.count).toBe(0);
    } finally {
      await new Promise((resolve) => listener.close(resolve));
    }
  });
});

describe("closing", () => {
  it("ends the program with status 0 when the session closes the window", async () => {
    expect(await lindra.close()).toBe(0);
    expect(lindra.errorOutput()).not.toMatch(/error while running Lindra/);
  });
});
