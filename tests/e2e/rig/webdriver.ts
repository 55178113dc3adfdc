// A small WebDriver client over plain HTTP: just the commands the tests use.

export class WebDriverError extends Error {
  constructor(
    readonly error: string,
    message: string,
  ) {
    super(`${error}: ${message}`);
  }
}

async function request(method: string, url: string, body?: unknown): Promise<unknown> {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const payload = (await response.json()) as { value: unknown };
  const value = payload.value as { error?: string; message?: string } | null;
  if (!response.ok || (value && typeof value === "object" && typeof value.error === "string")) {
    throw new WebDriverError(value?.error ?? String(response.status), value?.message ?? "");
  }
  return payload.value;
}

export class WebDriverSession {
  private constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  static async create(
    driverUrl: string,
    capabilities: Record<string, unknown>,
  ): Promise<WebDriverSession> {
    const value = (await request("POST", `${driverUrl}/session`, {
      capabilities: { alwaysMatch: capabilities },
    })) as { sessionId: string };
    return new WebDriverSession(`${driverUrl}/session/${value.sessionId}`, value.sessionId);
  }

  title(): Promise<string> {
    return request("GET", `${this.base}/title`) as Promise<string>;
  }

  url(): Promise<string> {
    return request("GET", `${this.base}/url`) as Promise<string>;
  }

  navigateTo(url: string): Promise<unknown> {
    return request("POST", `${this.base}/url`, { url });
  }

  /** The window's content as a PNG file's bytes. */
  async screenshot(): Promise<Buffer> {
    return Buffer.from((await request("GET", `${this.base}/screenshot`)) as string, "base64");
  }

  /** Runs a function body in the page; `arguments` holds args. */
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return request("POST", `${this.base}/execute/sync`, { script, args }) as Promise<T>;
  }

  /** Runs an async function body in the page and gives its result. */
  executeAsync<T>(body: string, args: unknown[] = []): Promise<T> {
    const script = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))
        .then((value) => done({ value }), (error) => done({ thrown: String(error && error.stack || error) }));`;
    return (
      request("POST", `${this.base}/execute/async`, { script, args }) as Promise<{
        value?: T;
        thrown?: string;
      }>
    ).then((outcome) => {
      if (outcome.thrown !== undefined) throw new Error(`page script failed: ${outcome.thrown}`);
      return outcome.value as T;
    });
  }

  /** The id of the first element matching a CSS selector. */
  async findElement(selector: string): Promise<string> {
    const value = (await request("POST", `${this.base}/element`, {
      using: "css selector",
      value: selector,
    })) as Record<string, string>;
    return value["element-6066-11e4-a52e-4f735466cecf"];
  }

  /** Types text into an element; for a file input the text is the path of the file to choose. */
  sendKeys(element: string, text: string): Promise<unknown> {
    return request("POST", `${this.base}/element/${element}/value`, { text });
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return request("GET", `${this.base}/window/rect`) as Promise<{
      x: number;
      y: number;
      width: number;
      height: number;
    }>;
  }

  setWindowRect(rect: { width: number; height: number }): Promise<unknown> {
    return request("POST", `${this.base}/window/rect`, rect);
  }

  setScriptTimeout(ms: number): Promise<unknown> {
    return request("POST", `${this.base}/timeouts`, { script: ms });
  }

  delete(): Promise<unknown> {
    return request("DELETE", this.base);
  }
}

/** Waits until the driver answers /status with ready. */
export async function waitForDriver(driverUrl: string, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      const status = (await request("GET", `${driverUrl}/status`)) as { ready?: boolean };
      if (status.ready !== false) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) throw new Error(`WebKitWebDriver did not start at ${driverUrl}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
