// The page in Debian's headless Chromium, opened from file:// and driven
// through the DevTools protocol with real key and mouse events: the key
// filter, Enter and Alt+C, the error beside the box and its clearing, the
// copy to the clipboard read back, the column and check panels, the keyboard
// alone, phone width and 200 % zoom, messages in Chinese with their English,
// what the eye cannot check shown visibly, huge pastes (ten million
// characters, a million lines) answered while the page paints, and the
// column's copy against capsum-cli; and, over all of it, no console error,
// no dialog and no request beyond the page itself. Saves a screenshot.
// CAPSUM_DIST names the built page, CAPSUM_TEST_NODE_MODULES the drivers
// scripts/test.sh installed, CAPSUM_WORK where the screenshot goes
// (CAPSUM_SCREENSHOT, if set, names it instead).

import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { pathToFileURL } from "node:url";

const dist = process.env.CAPSUM_DIST;
const cli = process.env.CAPSUM_CLI;
const drivers = process.env.CAPSUM_TEST_NODE_MODULES;
assert.ok(dist && drivers && cli, "CAPSUM_DIST, CAPSUM_TEST_NODE_MODULES and CAPSUM_CLI must be set");
const CDP = createRequire(path.join(drivers, "index.js"))("chrome-remote-interface");
const pageUrl = pathToFileURL(path.join(dist, "index.html")).href;
const screenshot = process.env.CAPSUM_SCREENSHOT || path.join(process.env.CAPSUM_WORK || dist, "web-page.png");

// The page shows the catalogue's Chinese, the English original below it.
const notANumber = (text) => `'${text}' 不是有效的金额数字。`;
const notANumberEnglish = (text) => `'${text}' is not a valid floating point value.`;
const overflow = "数字超出了可以计算的范围。";

let chrome, profile, client;
const requests = [];
const consoleErrors = [];
const dialogs = [];

before(async () => {
  profile = mkdtempSync(path.join(os.tmpdir(), "capsum-chromium-"));
  chrome = spawn("chromium", [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--remote-debugging-port=0", `--user-data-dir=${profile}`, "--window-size=1000,1300", "about:blank",
  ], { stdio: "ignore" });
  // Chromium writes the port it took into the profile.
  const portFile = path.join(profile, "DevToolsActivePort");
  for (let i = 0; i < 300 && !existsSync(portFile); i++) await sleep(100);
  const port = Number(readFileSync(portFile, "utf8").split("\n")[0]);
  client = await CDP({ port });
  const { Page, Runtime, Network, Log, Browser } = client;
  await Promise.all([Page.enable(), Runtime.enable(), Network.enable(), Log.enable()]);
  Network.requestWillBeSent(({ request }) => requests.push(request.url));
  Runtime.consoleAPICalled(({ type, args }) => {
    if (type === "error" || type === "warning" || type === "assert") consoleErrors.push(`${type}: ${args.map((a) => a.value).join(" ")}`);
  });
  Runtime.exceptionThrown(({ exceptionDetails }) => consoleErrors.push(`exception: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`));
  Log.entryAdded(({ entry }) => {
    if (entry.level === "error" || entry.level === "warning") consoleErrors.push(`log ${entry.level}: ${entry.text}`);
  });
  Page.javascriptDialogOpening(({ message }) => {
    dialogs.push(message);
    Page.handleJavaScriptDialog({ accept: true });
  });
  await Browser.grantPermissions({ permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"] });
  await Page.navigate({ url: pageUrl });
  await waitFor(() => evaluate("document.documentElement?.dataset.ready === 'true'"), "the page to start");
});

after(async () => {
  // Closed through DevTools, Chromium ends all its processes before exiting;
  // killed, its helpers might still be writing into the profile.
  if (chrome && chrome.exitCode === null) {
    const exited = once(chrome, "exit");
    await client?.Browser.close().catch(() => chrome.kill());
    await Promise.race([exited, sleep(10_000).then(() => chrome.kill("SIGKILL"))]);
  }
  await client?.close().catch(() => {});
  if (profile) rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
});

async function evaluate(expression, userGesture = false) {
  const { result, exceptionDetails } = await client.Runtime.evaluate({
    expression, returnByValue: true, awaitPromise: true, userGesture,
  });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}

async function waitFor(check, what) {
  for (let i = 0; i < 100; i++) {
    if (await check()) return;
    await sleep(50);
  }
  assert.fail(`waited in vain for ${what}`);
}

// Keys as a keyboard sends them: a printable character comes with its text.
const namedKeys = {
  Enter: { code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
  Backspace: { code: "Backspace", windowsVirtualKeyCode: 8 },
  Delete: { code: "Delete", windowsVirtualKeyCode: 46 },
  Home: { code: "Home", windowsVirtualKeyCode: 36 },
  Tab: { code: "Tab", windowsVirtualKeyCode: 9 },
  ArrowDown: { code: "ArrowDown", windowsVirtualKeyCode: 40 },
  ArrowUp: { code: "ArrowUp", windowsVirtualKeyCode: 38 },
  " ": { code: "Space", windowsVirtualKeyCode: 32, text: " " },
};
const modifierBits = { Alt: 1, Control: 2, Shift: 8 };

async function press(key, ...modifiers) {
  const modifiersMask = modifiers.reduce((mask, m) => mask | modifierBits[m], 0);
  let event;
  if (namedKeys[key]) {
    event = { key, ...namedKeys[key] };
  } else if (/^[a-z]$/i.test(key)) {
    const upper = key.toUpperCase();
    event = { key, code: `Key${upper}`, windowsVirtualKeyCode: upper.charCodeAt(0), text: key };
  } else if (/^[0-9]$/.test(key)) {
    event = { key, code: `Digit${key}`, windowsVirtualKeyCode: key.charCodeAt(0), text: key };
  } else {
    event = { key, text: key };  // punctuation, or a character no key of this keyboard has
  }
  // With Alt or Control held a key types nothing: it is a shortcut.
  if (modifiersMask & (modifierBits.Alt | modifierBits.Control)) delete event.text;
  const commands = modifiersMask === modifierBits.Control ? { a: ["selectAll"], v: ["paste"] }[key] : undefined;
  await client.Input.dispatchKeyEvent({
    type: event.text ? "keyDown" : "rawKeyDown", modifiers: modifiersMask, unmodifiedText: event.text, commands, ...event,
  });
  await client.Input.dispatchKeyEvent({ type: "keyUp", modifiers: modifiersMask, ...event, text: undefined });
}

async function type(text) {
  for (const character of text) await press(character);
}

async function click(selector) {
  // Where a person would click: in view first, as they would scroll to it.
  const box = await evaluate(`(() => { const e = document.querySelector(${JSON.stringify(selector)});
    e.scrollIntoView({ block: "nearest" }); const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 }; })()`);
  for (const type of ["mousePressed", "mouseReleased"]) {
    await client.Input.dispatchMouseEvent({ type, x: box.x, y: box.y, button: "left", clickCount: 1 });
  }
}

const value = (id) => evaluate(`document.getElementById(${JSON.stringify(id)}).value`);
const focused = () => evaluate("document.activeElement.id");
const errorShown = () => evaluate(`(() => { const e = document.getElementById("amount-error");
  return e.hidden ? null : e.firstChild.textContent; })()`);
const englishShown = () => evaluate(`(() => { const e = document.getElementById("amount-error-en");
  return e.closest("p").hidden ? null : [e.textContent, e.closest("p").title, e.getClientRects().length > 0]; })()`);
const clipboard = () => evaluate("navigator.clipboard.readText()", true);
const rows = (id) => evaluate(`Array.from(document.querySelectorAll("#${id} tbody tr"),
  (tr) => [tr.className, tr.dataset.verdict ?? "", ...Array.from(tr.cells, (td) => td.textContent)])`);

// A panel's work runs in slices: done when its progress bar is gone and its
// status says what was done (cleared before each run, so that a run not yet
// begun is not taken for one done).
async function settled(panel) {
  await waitFor(() => evaluate(`(() => { const status = document.getElementById("${panel}-status").textContent;
    return document.getElementById("${panel}-progress").hidden && status !== "" && !status.startsWith("正在"); })()`),
    `${panel} to finish`);
}
const clearStatus = (...panels) =>
  evaluate(panels.map((panel) => `document.getElementById("${panel}-status").textContent = "";`).join(" ") + " true");

// Runs a panel by its button, and waits for it to finish.
async function run(panel) {
  await clearStatus(panel);
  await click(panel === "batch" ? "#batch-convert" : "#check-run");
  await settled(panel);
}

// Pastes what the expression makes, in the page, over the box's text, as
// Ctrl+A and Ctrl+V do.
async function paste(id, expression) {
  await evaluate(`navigator.clipboard.writeText(${expression})`, true);
  await evaluate(`document.getElementById("${id}").focus()`);
  await press("a", "Control");
  await press("v", "Control");
}

async function replaceAmount(text) {
  await evaluate(`document.getElementById("amount").focus()`);
  await press("a", "Control");
  await type(text);
}

test("the page starts with 0.00 in 金额, selected, and nothing in 大写", async () => {
  assert.equal(await focused(), "amount");
  assert.equal(await value("amount"), "0.00");
  assert.deepEqual(await evaluate(`[amount.selectionStart, amount.selectionEnd]`), [0, 4]);
  assert.equal(await value("capitals"), "");
});

test("the key filter lets through digits, '-' and '.', and editing keys still work", async () => {
  await type("1a2,3 4+5.-6壹E");
  assert.equal(await value("amount"), "12345.-6");
  await press("Backspace");
  assert.equal(await value("amount"), "12345.-");
  await press("Home");
  await press("Delete");
  assert.equal(await value("amount"), "2345.-");
});

test("Enter converts; the error shows beside the box, which keeps the text", async () => {
  await press("Enter");
  assert.equal(await errorShown(), notANumber("2345.-"));
  assert.deepEqual(await englishShown(), [notANumberEnglish("2345.-"), notANumberEnglish("2345.-"), true]);
  assert.equal(await value("amount"), "2345.-");
  assert.equal(await value("capitals"), "");
  assert.equal(await evaluate(`amount.getAttribute("aria-invalid")`), "true");
  // Beside the box: in its row, and no further below it than a line or two.
  assert.ok(await evaluate(`(() => { const a = amount.getBoundingClientRect(),
    e = document.getElementById("amount-error").getBoundingClientRect();
    return amount.closest(".row") === document.getElementById("amount-error").closest(".row")
      && e.top >= a.top - 1 && e.top - a.bottom < 3 * a.height; })()`));
});

test("editing clears the error; Alt+C converts and leaves the focus in 金额", async () => {
  await replaceAmount("1001.05");
  assert.equal(await errorShown(), null);
  assert.equal(await evaluate(`amount.hasAttribute("aria-invalid")`), false);
  await press("c", "Alt");
  assert.equal(await value("capitals"), "壹仟零壹元零伍分");
  assert.equal(await focused(), "amount");
  await replaceAmount("-100010000");
  await press("Enter");
  assert.equal(await value("capitals"), "负壹亿零壹万元整");
});

test("a failed conversion keeps the capitals there were; an empty box converts nothing", async () => {
  await replaceAmount("10000000000000");
  await press("c", "Alt");
  assert.equal(await errorShown(), "金额太大：最大为 9999999999999.99。");
  assert.equal((await englishShown())[0], "Amount too large: the largest is 9999999999999.99.");
  assert.equal(await value("capitals"), "负壹亿零壹万元整");
  await press("a", "Control");
  await press("Backspace");
  await press("Enter");
  assert.equal(await value("amount"), "");
  assert.equal(await value("capitals"), "负壹亿零壹万元整");
  assert.equal(await errorShown(), null);
});

test("pasting is not filtered", async () => {
  await evaluate(`navigator.clipboard.writeText("1 2abc")`, true);
  await replaceAmount("");
  await press("v", "Control");
  assert.equal(await value("amount"), "1 2abc");
  await press("Enter");
  assert.equal(await errorShown(), notANumber("1 2abc"));
  // What the eye cannot check is shown visibly: a right-to-left override no
  // longer turns the message into "1001.0500.0809", a zero-width space and
  // a byte order mark are there to see.
  for (const [pasted, shown] of [["1001.05\u202e 9080.00 ", "1001.05\\u{202E} 9080.00 "],
    ["1001.05\u200b", "1001.05\\u{200B}"], ["\ufeff1001.05", "\\u{FEFF}1001.05"]]) {
    await paste("amount", JSON.stringify(pasted));
    await press("Enter");
    assert.equal(await errorShown(), notANumber(shown));
    assert.equal((await englishShown())[0], notANumberEnglish(shown));
  }
});

test("复制 puts the capitals on the clipboard", async () => {
  await replaceAmount("60.07");
  await press("Enter");
  await click("#copy");
  await waitFor(async () => (await evaluate(`document.getElementById("copy-status").textContent`)) === "已复制", "已复制");
  assert.equal(await clipboard(), "陆拾元零柒分");
});

test("Alt+D and Alt+J move to the boxes with their text selected", async () => {
  await press("d", "Alt");
  assert.equal(await focused(), "capitals");
  assert.deepEqual(await evaluate(`[capitals.selectionStart, capitals.selectionEnd]`), [0, 6]);
  await press("j", "Alt");
  assert.equal(await focused(), "amount");
  assert.deepEqual(await evaluate(`[amount.selectionStart, amount.selectionEnd]`), [0, 5]);
});

test("the column panel converts a pasted column, failures in place, and copies it as tab-separated text", async () => {
  await evaluate(`document.getElementById("batch-input").focus()`);
  await client.Input.insertText({ text: "1001.05\r\nabc\n\n-0.5\n1e500\n1\t2\u0001\n" });
  await run("batch");
  assert.deepEqual(await rows("batch-table"), [
    ["", "", "1001.05", "壹仟零壹元零伍分"],
    ["failed", "", "abc", notANumber("abc")],
    ["", "", "", ""],
    ["", "", "-0.5", "负伍角整"],
    ["failed", "", "1e500", overflow],
    ["failed", "", "1\t2\u0001", notANumber("1\\x092\\x01")],
  ]);
  assert.match(await evaluate(`document.getElementById("batch-status").textContent`), /6 行.*3 行/);
  await click("#batch-copy");
  await waitFor(async () => (await evaluate(`document.getElementById("batch-status").textContent`)) === "已复制", "已复制");
  // The amount column escaped as capsum-cli --tsv escapes it: a tab in a
  // cell adds no column where the copy is pasted.
  assert.equal(await clipboard(),
    `1001.05\t壹仟零壹元零伍分\nabc\t${notANumber("abc")}\n\t\n-0.5\t负伍角整\n1e500\t${overflow}\n` +
    `1\\x092\\x01\t${notANumber("1\\x092\\x01")}\n`);
});

test("a lone surrogate in a column: \\u{D800} in its message, kept as it was in its cell and in the copy", async () => {
  // Made in the page: a lone surrogate does not survive the protocol's JSON.
  await evaluate(`document.getElementById("batch-input").value = "1\\ud800\\n5\\n"`);
  await run("batch");
  const message = notANumber("1\\u{D800}");
  assert.deepEqual((await rows("batch-table")).map((row) => row[3]), [message, "伍元整"]);
  assert.equal(await evaluate(`document.querySelector("#batch-table td.amount").textContent === "1\\ud800"`), true);
  await click("#batch-copy");
  await waitFor(async () => (await evaluate(`document.getElementById("batch-status").textContent`)) === "已复制", "已复制");
  // The system's clipboard holds UTF-8, where Chromium makes a lone
  // surrogate U+FFFD: the copy is the expected text as the clipboard keeps it.
  const copied = await clipboard();
  await evaluate(`navigator.clipboard.writeText(${JSON.stringify(`1\ud800\t${message}\n5\t伍元整\n`)})`, true);
  assert.equal(copied, await clipboard());
  assert.equal(copied, `1\ufffd\t${message}\n5\t伍元整\n`);
});

test("the check panel marks each pair with its verdict", async () => {
  await evaluate(`document.getElementById("check-input").focus()`);
  await client.Input.insertText({
    text: "1001.05\t壹仟零壹元零伍分\n1001.05\t壹仟零壹圆零伍分正\n1001.05\t壹仟零壹元整\nx\t壹元整\n\n12\n",
  });
  await run("check");
  const checked = await rows("check-table");
  assert.deepEqual(checked.map((row) => row.slice(1, 4)), [
    ["ok", "1001.05", "壹仟零壹元零伍分"],
    ["same-amount", "1001.05", "壹仟零壹圆零伍分正"],
    ["mismatch", "1001.05", "壹仟零壹元整"],
    ["error", "x", "壹元整"],
    ["", "", ""],
    ["error", "12", ""],
  ]);
  assert.deepEqual(checked.map((row) => row[4]), [
    "一致", "金额相同:应为 壹仟零壹元零伍分", "不符:应为 壹仟零壹元零伍分", `错误:${notANumber("x")}`, "",
    "错误:没有大写金额：这一行的小写金额和大写金额之间没有制表符。",
  ]);
  // Each message's English original on hover.
  assert.deepEqual(await evaluate(`Array.from(document.querySelectorAll("#check-table td.verdict-error"), (td) => td.title)`),
    [notANumberEnglish("x"), "no capitals: the line has no tab between figure and capitals."]);
});

test("every box has its label, and Tab goes through every control in order", async () => {
  assert.deepEqual(await evaluate(`Array.from(document.querySelectorAll("input, textarea"),
    (e) => [e.id, Array.from(e.labels, (l) => l.textContent.trim())[0] ?? null])`), [
    ["amount", "金额(J):"],
    ["capitals", "大写(D):"],
    ["batch-input", "金额列,每行一个(可从表格粘贴):"],
    ["check-input", "两列,每行:小写金额、制表符(手动输入时可用空格)、大写金额(可从表格粘贴):"],
  ]);
  await evaluate(`document.getElementById("amount").focus()`);
  const order = [];
  for (let i = 0; i < 8; i++) {
    await press("Tab");
    order.push(await focused());
  }
  assert.deepEqual(order, [
    "convert", "capitals", "copy", "batch-input", "batch-convert", "batch-copy", "check-input", "check-run",
  ]);
  await press("Tab", "Shift");
  assert.equal(await focused(), "check-input");
  // A button pressed from the keyboard: Space on 转换.
  await replaceAmount("1.5");
  await press("Tab");
  assert.equal(await focused(), "convert");
  await press(" ");
  assert.equal(await value("capitals"), "壹元伍角整");
});

test("the screenshot: a conversion, a column and a check", async () => {
  await replaceAmount("1001.05");
  await press("Enter");
  await evaluate(`document.getElementById("batch-input").value = "1001.05\\n-100010000\\n0.995\\n1,000.00\\n";
    document.getElementById("check-input").value = "1001.05\\t壹仟零壹元零伍分\\n1001.05\\t壹仟零壹圆零伍分正\\n1001.05\\t壹仟零壹元整\\n"`);
  await run("batch");
  await run("check");
  await evaluate(`document.querySelectorAll("textarea").forEach((t) => { t.scrollTop = 0; })`);
  await replaceAmount("1001.05");
  await press("Enter");
  const { data } = await client.Page.captureScreenshot({ format: "png", captureBeyondViewport: true });
  writeFileSync(screenshot, Buffer.from(data, "base64"));
});

test("at phone width and at 200 % zoom nothing runs off the side", async () => {
  // 200 % zoom of a 1280-pixel window leaves 640 CSS pixels.
  for (const [width, height, scale] of [[360, 740, 3], [640, 400, 2]]) {
    await client.Emulation.setDeviceMetricsOverride({ width, height, deviceScaleFactor: scale, mobile: width < 400 });
    const overflow = await evaluate(`(() => {
      const out = Array.from(document.querySelectorAll("input, textarea, button, label, h1, h2, p, table"))
        .filter((e) => e.getClientRects().length > 0 && e.getBoundingClientRect().right > innerWidth + 0.5)
        .map((e) => e.id || e.tagName);
      if (document.documentElement.scrollWidth > innerWidth) out.push("page " + document.documentElement.scrollWidth);
      return out; })()`);
    assert.deepEqual(overflow, [], `${width} CSS pixels wide`);
  }
  await client.Emulation.clearDeviceMetricsOverride();
});

test("the writing style: chosen from the keyboard, used by all three panels, still chosen after a reload", async () => {
  const styleBoxes = ["style-unit", "style-closing", "style-opening", "style-rounding", "style-zero"];
  assert.deepEqual(await evaluate(`Array.from(document.querySelectorAll("#style select"),
    (e) => [e.id, e.value, Array.from(e.labels, (l) => l.textContent.trim())[0] ?? null])`), [
    ["style-unit", "元", "单位"],
    ["style-closing", "rules", "“整”字"],
    ["style-opening", "none", "前缀"],
    ["style-rounding", "digits", "舍入"],
    ["style-zero", "omit", "万、元后的“零”"],
  ]);
  // Each box offers the words of the module's option it is named for.
  assert.deepEqual(await evaluate(`Array.from(document.querySelectorAll("#style select"),
    (e) => [e.name, Array.from(e.options, (o) => o.value)])`), [
    ["unit", ["元", "圆"]], ["closing", ["rules", "program"]], ["opening", ["none", "人民币"]],
    ["rounding", ["digits", "program"]], ["zero", ["omit", "write"]],
  ]);
  assert.equal(await evaluate(`document.querySelector("#style legend").textContent.includes("写法")`), true);
  // The capitals on show follow the style as it is chosen.
  await replaceAmount("1001.05");
  await press("Enter");
  assert.equal(await value("capitals"), "壹仟零壹元零伍分");
  // From 金额, Shift+Tab goes back through the style's boxes; arrow keys choose.
  await evaluate(`document.getElementById("amount").focus()`);
  const backwards = [];
  for (let i = 0; i < styleBoxes.length; i++) {
    await press("Tab", "Shift");
    backwards.push(await focused());
  }
  assert.deepEqual(backwards, styleBoxes.slice().reverse());
  await press("ArrowDown");  // 圆
  await press("Tab");
  await press("ArrowDown");  // the window's closing
  assert.deepEqual([await value("style-unit"), await value("style-closing")], ["圆", "program"]);
  assert.equal(await value("capitals"), "壹仟零壹圆零伍分整");
  // On to the 零 after 万 and 元, past the opening and the rounding.
  await replaceAmount("1680.32");
  await press("Enter");
  assert.equal(await value("capitals"), "壹仟陆佰捌拾圆叁角贰分整");
  await evaluate(`document.getElementById("style-closing").focus()`);
  for (let i = 0; i < 3; i++) await press("Tab");
  assert.equal(await focused(), "style-zero");
  await press("ArrowDown");  // write
  assert.equal(await value("style-zero"), "write");
  assert.equal(await value("capitals"), "壹仟陆佰捌拾圆零叁角贰分整");
  // 转换, 整列转换 and 核对 all write and judge in it.
  await replaceAmount("1000.5");
  await press("Enter");
  assert.equal(await value("capitals"), "壹仟圆零伍角整");
  await evaluate(`document.getElementById("batch-input").value = "1001.05\\n0\\n107000.53\\n";
    document.getElementById("check-input").value = "1001.05\\t壹仟零壹圆零伍分整\\n1001.05\\t壹仟零壹元零伍分整\\n" +
      "1680.32\\t壹仟陆佰捌拾圆零叁角贰分整\\n1680.32\\t壹仟陆佰捌拾圆叁角贰分整\\n"`);
  await run("batch");
  await run("check");
  assert.deepEqual((await rows("batch-table")).map((row) => row.slice(2)),
    [["1001.05", "壹仟零壹圆零伍分整"], ["0", "整"], ["107000.53", "壹拾万零柒仟圆零伍角叁分整"]]);
  assert.deepEqual((await rows("check-table")).map((row) => row[1]), ["ok", "same-amount", "ok", "same-amount"]);

  await client.Page.reload();
  await waitFor(() => evaluate("document.documentElement?.dataset.ready === 'true'"), "the page to start again");
  assert.deepEqual(await Promise.all(styleBoxes.map(value)), ["圆", "program", "none", "digits", "write"]);
  await replaceAmount("1001.05");
  await press("Enter");
  assert.equal(await value("capitals"), "壹仟零壹圆零伍分整");
  // Back to the default, the accountant's form, and that too is kept.
  await evaluate(`for (const id of ${JSON.stringify(styleBoxes)}) {
    const box = document.getElementById(id); box.selectedIndex = 0; box.dispatchEvent(new Event("change", { bubbles: true })); }`);
  assert.equal(await value("capitals"), "壹仟零壹元零伍分");
  await client.Page.reload();
  await waitFor(() => evaluate("document.documentElement?.dataset.ready === 'true'"), "the page to start again");
  assert.deepEqual(await Promise.all(styleBoxes.map(value)), ["元", "rules", "none", "digits", "omit"]);
});

test("a byte order mark at the very start of a pasted column is skipped; on a later line it is shown", async () => {
  await paste("batch-input", JSON.stringify("\ufeff1001.05\r\n\ufeff2\r\n"));
  await run("batch");
  assert.deepEqual((await rows("batch-table")).map((row) => row.slice(2)), [
    ["1001.05", "壹仟零壹元零伍分"],
    ["\ufeff2", notANumber("\\u{FEFF}2")],
  ]);
  await paste("check-input", JSON.stringify("\ufeff1001.05\t壹仟零壹元零伍分\n"));
  await run("check");
  assert.deepEqual((await rows("check-table")).map((row) => row.slice(1, 3)), [["ok", "1001.05"]]);
});

test("核对 from the keyboard alone: blanks after the figure stand for the tab", async () => {
  await evaluate(`document.getElementById("check-input").value = ""; document.getElementById("check-input").focus()`);
  await type("1001.05 壹仟零壹元零伍分");
  await press("Enter");
  await type("60.07  陆拾元柒分");
  await press("Enter");
  await type("9080 玖仟捌佰元整");
  await press("Tab");
  assert.equal(await focused(), "check-run");
  await clearStatus("check");
  await press(" ");
  await settled("check");
  assert.deepEqual((await rows("check-table")).map((row) => row.slice(1)), [
    ["ok", "1001.05", "壹仟零壹元零伍分", "一致"],
    ["same-amount", "60.07", "陆拾元柒分", "金额相同:应为 陆拾元零柒分"],
    ["mismatch", "9080", "玖仟捌佰元整", "不符:应为 玖仟零捌拾元整"],
  ]);
});

test("figures stay on one line in the tables, even at phone width", async () => {
  await client.Emulation.setDeviceMetricsOverride({ width: 360, height: 740, deviceScaleFactor: 3, mobile: true });
  await evaluate(`document.getElementById("batch-input").value = "1234567890123.45\\n-1001.05\\n";
    document.getElementById("check-input").value = "1234567890123.45\\t壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分\\n"`);
  await run("batch");
  await run("check");
  // The lines a cell's text takes: the distinct tops of its text's boxes.
  const lines = await evaluate(`Array.from(document.querySelectorAll("#batch-table td.amount, #check-table td.amount"), (td) => {
    const range = document.createRange(); range.selectNodeContents(td);
    return new Set(Array.from(range.getClientRects(), (r) => Math.round(r.top))).size; })`);
  assert.deepEqual(lines, [1, 1, 1]);
  await client.Emulation.clearDeviceMetricsOverride();
});

test("ten million characters pasted into 金额 and Enter: answered within a second of the conversion, the message shortened", async () => {
  const expression = `"1".repeat(9_999_999) + "x"`;
  await paste("amount", expression);
  assert.equal(await evaluate(`document.getElementById("amount-held").hidden`), false);
  await press("Enter");
  const painted = await evaluate("new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0)))");
  // The page measures its conversion (both languages' messages) as "capsum: 转换".
  const conversion = await evaluate(`(() => { const all = performance.getEntriesByName("capsum: 转换");
    const last = all[all.length - 1]; return { start: last.startTime, end: last.startTime + last.duration }; })()`);
  const message = await errorShown();
  assert.ok(message.startsWith(`'${"1".repeat(100)}…${"1".repeat(99)}x'`), message.slice(0, 300));
  assert.ok(message.includes("10,000,000") && message.length < 400, message.slice(0, 300));
  assert.ok((await englishShown())[0].includes("(10,000,000 characters)"));
  console.log(`conversion ${(conversion.end - conversion.start).toFixed(0)} ms, then the next paint ${(painted - conversion.end).toFixed(0)} ms`);
  assert.ok(painted - conversion.end < 1000, `painted ${(painted - conversion.end).toFixed(0)} ms after the conversion's end`);
  // Typing lets the held text go: the box's own text is converted again.
  await replaceAmount("1001.05");
  await press("Enter");
  assert.equal(await value("capitals"), "壹仟零壹元零伍分");
  assert.equal(await evaluate(`document.getElementById("amount-held").hidden`), true);
});

// The same column in the page and for capsum-cli: a million lines of
// amounts, failures, blanks and empty lines.
const columnOf = `(count) => { const lines = new Array(count);
  for (let i = 0; i < count; i++) lines[i] = i % 997 === 5 ? "x" + i : i % 1009 === 7 ? "" : i % 499 === 3 ? "1e" + (i % 600)
    : String((i * 7919) % 1000000007 / 100);
  return lines.join("\\n") + "\\n"; }`;

// Watches the page paint while a panel works: at each frame, whether the
// progress bar shows and how far.
const watchFrames = (panel) => evaluate(`window.frameLog = []; (function frame() {
  const bar = document.getElementById("${panel}-progress");
  frameLog.push(bar.hidden ? null : bar.value);
  if (frameLog.length < 100000) requestAnimationFrame(frame); })(); true`);
const framesSeen = () => evaluate(`(() => { const log = frameLog; window.frameLog = []; return log.filter((v) => v !== null); })()`);

test("a column of a million lines: converted in slices with a progress bar while the page paints, and what it copies is capsum-cli's", { timeout: 240_000 }, async () => {
  const count = 1_000_000;
  const text = eval(columnOf)(count);
  await paste("batch-input", `(${columnOf})(${count})`);
  // Held, not laid out in the box: the box shows its start and a note says so.
  assert.ok((await value("batch-input")).length < 10_000);
  assert.match(await evaluate(`document.getElementById("batch-input-held").textContent`), /已粘贴 \d+ 个字符\(1000000 行\)/);
  await watchFrames("batch");
  const started = performance.now();
  await click("#batch-convert");
  await waitFor(() => evaluate(`!document.getElementById("batch-progress").hidden`), "the progress bar");
  for (let i = 0; i < 600 && !(await evaluate(`document.getElementById("batch-progress").hidden`)); i++) await sleep(200);
  await settled("batch");
  console.log(`converted: ${((performance.now() - started) / 1000).toFixed(1)} s`);
  const progress = await framesSeen();
  // Painted while it worked, the bar moving on between frames.
  assert.ok(progress.length >= 5, `frames painted during the work: ${progress.length}`);
  assert.ok(new Set(progress.filter((v) => v > 0 && v < 1)).size >= 3, `the bar's values: ${progress.slice(0, 20)}`);
  assert.match(await evaluate(`document.getElementById("batch-status").textContent`), /^1000000 行,其中 \d+ 行无法转换$/);
  // Rendered as it is read: the first rows, not a million.
  const shownRows = await evaluate(`document.querySelectorAll("#batch-table tbody tr").length`);
  assert.ok(shownRows >= 100 && shownRows < 5000, `rows in the table: ${shownRows}`);
  // More come as the table is scrolled.
  await evaluate(`document.querySelector("#batch-table").closest(".table-wrap").scrollTop = 1e9; true`);
  await waitFor(async () => (await evaluate(`document.querySelectorAll("#batch-table tbody tr").length`)) > shownRows, "more rows");

  // What 复制表格 copies: capsum-cli --tsv's rows, the message in place of a
  // failing row's capitals (capsum-cli writes it to standard error).
  const run = spawnSync(cli, ["--tsv", "--lang", "zh"], { input: text, maxBuffer: 1 << 30, encoding: "utf8" });
  const messages = new Map(run.stderr.split("\n").filter(Boolean).map((line) => {
    // capsum-cli --lang zh numbers its lines in Chinese too.
    const [, number, chineseNumber, message] = /^capsum-cli: (?:line (\d+): |第 (\d+) 行：)(.*)$/.exec(line);
    return [Number(number ?? chineseNumber), message];
  }));
  const expected = run.stdout.split("\n").slice(0, count).map((line, i) =>
    (line === "" ? "\t" : messages.has(i + 1) ? line + messages.get(i + 1) : line) + "\n").join("");
  await click("#batch-copy");
  await waitFor(async () => (await evaluate(`document.getElementById("batch-status").textContent`)) === "已复制", "已复制");
  console.log(`copied: ${((performance.now() - started) / 1000).toFixed(1)} s`);
  const digest = await evaluate(`navigator.clipboard.readText().then(async (text) => Array.from(new Uint8Array(
    await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text))), (b) => b.toString(16).padStart(2, "0")).join(""))`, true);
  assert.equal(digest, createHash("sha256").update(expected).digest("hex"));
});

test("a million lines checked in slices, and 停止 ends the work with what is done", { timeout: 240_000 }, async () => {
  await paste("check-input", `(${columnOf})(1_000_000).split("\\n")
    .map((line, i) => i % 3 ? line + "\\t壹元整" : line + " 壹元整").join("\\n")`);
  await watchFrames("check");
  await run("check");
  const progress = await framesSeen();
  console.log(`checked: ${progress.length} frames`);
  assert.ok(new Set(progress.filter((v) => v > 0 && v < 1)).size >= 3, `the bar's values: ${progress.slice(0, 20)}`);
  const status = await evaluate(`document.getElementById("check-status").textContent`);
  const counted = Array.from(status.matchAll(/(\d+) 行/g), (m) => Number(m[1])).reduce((a, b) => a + b, 0);
  // Every line has its verdict: the million, and one more after the last line end.
  assert.equal(counted, 1_000_001, status);
  // Again, stopped on the way.
  await click("#check-run");
  await waitFor(() => evaluate(`!document.getElementById("check-progress").hidden`), "the progress bar");
  await click("#check-stop");
  await settled("check");
  assert.match(await evaluate(`document.getElementById("check-status").textContent`), /^已停止:已核对 \d+ 行;/);
  const done = Number(/已核对 (\d+) 行/.exec(await evaluate(`document.getElementById("check-status").textContent`))[1]);
  assert.ok(done > 0 && done < 1_000_000, `stopped after ${done} lines`);
  // Typing lets the held text go.
  await evaluate(`document.getElementById("check-input").focus()`);
  await press("a", "Control");
  await press("Backspace");
  assert.equal(await evaluate(`document.getElementById("check-input-held").hidden`), true);
  await click("#check-run");
  await waitFor(() => evaluate(`document.getElementById("check-progress").hidden`), "the check of nothing");
  assert.equal(await evaluate(`document.querySelectorAll("#check-table tbody tr").length`), 0);
});

test("no console error, no dialog, no request beyond the page itself", () => {
  assert.deepEqual(consoleErrors, []);
  assert.deepEqual(dialogs, []);
  assert.deepEqual(requests.filter((url) => url !== pageUrl), []);
  assert.ok(requests.includes(pageUrl), "the page's own load was seen, so requests are being watched");
});
