// The page's own script. hosts/web/build.sh puts it into the page's one module
// script right after capsum.mjs, whose functions it calls directly. Every
// rule is the module's: the page only shows what it gives.

const byId = (id) => document.getElementById(id);
const amount = byId("amount");
const capitals = byId("capitals");
const amountError = byId("amount-error");
const copyStatus = byId("copy-status");

// The key filter of the program's amount box: digits, "-" and "." get
// through the keyboard; pasting and dropping are not filtered, and neither is
// the editing that arrives as commands (Delete, Backspace, the arrows, undo).
const amountCharacters = /^[0-9.\-]*$/;
amount.addEventListener("beforeinput", (event) => {
  if (event.inputType === "insertText" && event.data !== null && !amountCharacters.test(event.data)) {
    event.preventDefault();
  }
});
// An input method's composition cannot be refused beforehand: what it leaves
// that the filter would not have let through is taken out again.
amount.addEventListener("compositionend", (event) => {
  const text = event.data || "";
  const end = amount.selectionStart;
  const start = end - text.length;
  if (start < 0 || amount.value.slice(start, end) !== text) return;
  const kept = Array.from(text).filter((c) => amountCharacters.test(c)).join("");
  if (kept !== text) amount.setRangeText(kept, start, end, "end");
});
// The writing style: the choices of the page's 写法 boxes, each box named
// as the module's option it sets and offering its words, remembered in this
// browser between visits (where it keeps nothing, as in a private window,
// each visit starts with each box's first word: the module's default, the
// accountant's form).
const styleKey = "capsum.style";
const styleBoxes = Array.from(document.querySelectorAll("#style select"), (box) => [box.name, box]);

function chosenStyle(lang) {
  const style = Object.fromEntries(styleBoxes.map(([name, box]) => [name, box.value]));
  return lang === undefined ? style : { ...style, lang };
}

// The English words of a message shown in Chinese: what the call, made in
// English, throws or reports.
function english(call) {
  try {
    return call() ?? "";
  } catch (error) {
    if (!(error instanceof CapsumError)) throw error;
    return error.message;
  }
}

function restoreStyle() {
  let saved = null;
  try {
    saved = JSON.parse(localStorage.getItem(styleKey) ?? "null");
  } catch {
    return;
  }
  if (saved === null || typeof saved !== "object") return;
  for (const [name, box] of styleBoxes) {
    // Only a value the box offers: anything else leaves the default.
    if (Array.from(box.options, (option) => option.value).includes(saved[name])) box.value = saved[name];
  }
}

function saveStyle() {
  try {
    localStorage.setItem(styleKey, JSON.stringify(chosenStyle()));
  } catch {
    // Nowhere to keep it: it holds for this visit.
  }
}

restoreStyle();
// Another style: saved, and what is shown written again in it.
byId("style-form").addEventListener("change", () => {
  saveStyle();
  if (capitals.value !== "") convert();
  if (!batchTable.hidden) convertColumn();
  if (!checkTable.hidden) checkColumn();
});
byId("style-form").addEventListener("submit", (event) => event.preventDefault());

// A message about text that has since changed is cleared.
amount.addEventListener("input", () => showError(""));

// A huge paste is held rather than put into its box: a browser takes many
// seconds to lay out ten million characters in a box, or a million lines,
// and the page would freeze before any conversion began. The box shows its
// start (金额: its ends), a note under it says what is held, and 转换 and
// 核对 take the text held; typing into the box lets it go.
const heldTexts = new Map();
function textOf(box) {
  return heldTexts.get(box) ?? box.value;
}
function holdHugePastes(box, atLeast, preview) {
  const note = byId(`${box.id}-held`);
  box.addEventListener("paste", (event) => {
    const text = event.clipboardData?.getData("text/plain") ?? "";
    if (text.length < atLeast) return;
    event.preventDefault();
    heldTexts.set(box, text);
    box.value = preview(text);
    const lines = text.split("\n").length - (text.endsWith("\n") ? 1 : 0);
    note.textContent = `已粘贴 ${text.length} 个字符(${lines} 行),框中只显示一部分;转换时用粘贴的全部内容。在框中输入即放弃粘贴的内容。`;
    note.hidden = false;
    box.dispatchEvent(new Event("held"));
  });
  box.addEventListener("input", () => {
    heldTexts.delete(box);
    note.hidden = true;
  });
}
const firstLines = (text) => text.split("\n", 200).join("\n") + "\n…";
holdHugePastes(amount, 100_000, (text) => shown(text));
amount.addEventListener("held", () => showError(""));

// A message in Chinese, the catalogue's, with the English original (the
// window's words) in a detail line below it and on hover.
const amountErrorEnglish = byId("amount-error-en");
function showError(message, english = "") {
  amountError.firstChild.textContent = message;
  amountErrorEnglish.textContent = english;
  amountError.title = english;
  amountError.hidden = message === "";
  if (message === "") amount.removeAttribute("aria-invalid");
  else amount.setAttribute("aria-invalid", "true");
}

// 转换: an empty box does nothing; otherwise the capitals replace what the
// output held, or the message appears beside the box, which keeps its text
// (and the output keeps the capitals it had).
function convert() {
  const text = textOf(amount);
  if (text === "") return;
  // Measured (User Timing: DevTools shows it; the tests hold the page's
  // answer to within a second of its end).
  const started = performance.now();
  try {
    capitals.value = toCapitals(text, chosenStyle("zh"));
    showError("");
  } catch (error) {
    if (!(error instanceof CapsumError)) throw error;
    showError(error.message, english(() => toCapitals(text, chosenStyle("en"))));
  }
  performance.measure("capsum: 转换", { start: started });
  copyStatus.textContent = "";
}

byId("convert-form").addEventListener("submit", (event) => {
  event.preventDefault();
  convert();
});

// Alt+J and Alt+D move to the boxes, selecting their text; Alt+C converts
// and leaves the focus where it is.
const shortcuts = {
  KeyC: convert,
  KeyJ: () => selectAll(amount),
  KeyD: () => selectAll(capitals),
};
document.addEventListener("keydown", (event) => {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const action = shortcuts[event.code];
  if (action === undefined) return;
  event.preventDefault();
  action();
});

function selectAll(box) {
  box.focus();
  box.select();
}

async function copyText(text, status) {
  try {
    await navigator.clipboard.writeText(text);
    status.textContent = "已复制";
  } catch {
    status.textContent = "无法写入剪贴板:请选中后按 Ctrl+C";
  }
}

byId("copy").addEventListener("click", () => {
  if (capitals.value === "") return;
  copyText(capitals.value, copyStatus);
});

// Long columns are worked in slices of whole lines, each short enough that
// the page paints between them (a progress bar shows how far, and 停止
// ends the work with what is done shown); the module reads each slice as
// the lines of the pasted text they are. A slice after the first is handed
// over behind the "\n" that ends the line before it, and that empty first
// row is dropped: so a byte order mark opening a later line stays the
// line's own, as it would in the text read whole.
const kSliceMilliseconds = 40;

// The work under way in a panel, ended by a new one or by 停止.
class Job {
  constructor(panel) {
    panel.job?.stop();
    panel.job = this;
    this.panel = panel;
    this.stopped = false;
    panel.progress.value = 0;
    panel.progress.hidden = false;
    panel.stop.hidden = false;
  }
  stop() {
    this.stopped = true;
    this.finish();
  }
  finish() {
    if (this.panel.job !== this) return;
    this.panel.job = null;
    this.panel.progress.hidden = true;
    this.panel.stop.hidden = true;
  }
}

// Lets the page paint, then goes on (a page in the background paints
// nothing, and there only the task queue is waited for).
function afterPaint() {
  return new Promise((resolve) => {
    if (document.hidden) setTimeout(resolve, 0);
    else requestAnimationFrame(() => setTimeout(resolve, 0));
  });
}

// Runs work(slice, first) over the text's lines in slices, slice a text the
// module reads as lines and first whether it opens the text; returns
// whether all of it was done.
async function inSlices(job, text, work) {
  let lines = 2000;
  for (let offset = 0; offset < text.length; ) {
    let end = offset;
    for (let n = 0; n < lines && end < text.length; n++) {
      const newline = text.indexOf("\n", end);
      end = newline < 0 ? text.length : newline + 1;
    }
    const started = performance.now();
    work(offset === 0 ? text.slice(0, end) : text.slice(offset - 1, end), offset === 0);
    const spent = performance.now() - started;
    offset = end;
    // As many lines next time as fit in a slice's time.
    lines = Math.max(100, Math.min(200_000, Math.round(lines * kSliceMilliseconds / Math.max(spent, 1))));
    job.panel.progress.value = offset / text.length;
    await afterPaint();
    if (job.stopped) return false;
  }
  return true;
}

// A text too long to show whole in a cell (a megabyte line pasted by
// mistake): its first and last 100 characters around "…", and its length;
// copying still takes it whole.
const kShownAtMost = 240;
function shown(text) {
  if (text.length <= kShownAtMost) return text;
  return `${text.slice(0, 100)}…${text.slice(-100)}(共 ${text.length} 个字符)`;
}

// The column: one amount per line, into a table of amount and capitals (the
// message in place of the capitals where a line fails); copied as
// tab-separated lines, as the table shows them.
const batchInput = byId("batch-input");
const batchTable = byId("batch-table");
const batchCopy = byId("batch-copy");
const batchStatus = byId("batch-status");
holdHugePastes(batchInput, 200_000, firstLines);
const batch = { job: null, progress: byId("batch-progress"), stop: byId("batch-stop") };
let batchRows = { amounts: [], texts: [], errors: [] };

byId("batch-convert").addEventListener("click", () => convertColumn());
batch.stop.addEventListener("click", () => batch.job?.stop());

async function convertColumn() {
  const job = new Job(batch);
  const text = textOf(batchInput);
  const style = chosenStyle("zh");
  const rows = { amounts: [], texts: [], errors: [] };
  batchRows = rows;
  batchCopy.disabled = true;
  const table = new LongTable(batchTable, (i) => ({
    cells: [[rows.amounts[i], "amount"], [rows.texts[i], "result"]],
    failed: rows.errors[i] !== null,
    english: rows.errors[i] === null ? "" : english(() => toCapitals(rows.amounts[i], chosenStyle("en"))),
  }));
  let failed = 0;
  const done = await inSlices(job, text, (slice, first) => {
    const result = convertMany(slice, style);
    for (let i = first ? 0 : 1; i < result.texts.length; i++) {
      rows.amounts.push(result.amounts[i]);
      rows.texts.push(result.texts[i]);
      rows.errors.push(result.errors[i]);
      if (result.errors[i] !== null) failed++;
    }
    table.grow(rows.texts.length);
    batchStatus.textContent = `正在转换:${rows.texts.length} 行`;
  });
  if (batch.job !== null && batch.job !== job) return;  // a newer conversion took over
  job.finish();
  batchCopy.disabled = rows.texts.length === 0;
  batchStatus.textContent = (done ? "" : "已停止:") + `${rows.texts.length} 行` +
    (failed > 0 ? `,其中 ${failed} 行无法转换` : "");
}

// The amount column as capsum-cli --tsv writes its input column (the
// module's escapeCell: control characters as \xHH), so that a tab or a line
// break in a cell adds no column or row where the copy is pasted.
batchCopy.addEventListener("click", () => {
  const { amounts, texts } = batchRows;
  const lines = new Array(texts.length);
  for (let i = 0; i < texts.length; i++) lines[i] = `${escapeCell(amounts[i])}\t${texts[i]}\n`;
  copyText(lines.join(""), batchStatus);
});

// The check: each line a figure, a tab and the capitals written for it (two
// columns pasted from a spreadsheet; typed, blanks may stand for the tab),
// marked with its verdict; where the capitals are not capsum's own, what
// capsum writes is shown beside it.
const verdictWords = { "ok": "一致", "same-amount": "金额相同", "mismatch": "不符", "error": "错误" };
const checkInput = byId("check-input");
const checkTable = byId("check-table");
const checkStatus = byId("check-status");
// The one message a row gets for itself rather than from its cells.
const noTabChinese = checkMany("x", { lang: "zh" })[0].message;
const noTabEnglish = checkMany("x", { lang: "en" })[0].message;
holdHugePastes(checkInput, 200_000, firstLines);
const check = { job: null, progress: byId("check-progress"), stop: byId("check-stop") };

byId("check-run").addEventListener("click", () => checkColumn());
check.stop.addEventListener("click", () => check.job?.stop());

async function checkColumn() {
  const job = new Job(check);
  const text = textOf(checkInput);
  const style = chosenStyle("zh");
  const counts = { "ok": 0, "same-amount": 0, "mismatch": 0, "error": 0 };
  const rows = [];
  const table = new LongTable(checkTable, (i) => {
    const { figure, capitals: written, verdict, expected, message } = rows[i];
    if (verdict === null) return { cells: [[figure, "amount"], [written, "capitals"], ["", "verdict"]] };
    const detail = verdict === "error" ? message : verdict === "ok" ? "" : `应为 ${expected}`;
    const mark = verdictWords[verdict] + (detail === "" ? "" : `:${detail}`);
    return {
      cells: [[figure, "amount"], [written, "capitals"], [mark, `verdict verdict-${verdict}`]], verdict,
      english: verdict !== "error" ? "" : message === noTabChinese ? noTabEnglish
        : checkPair(figure, written, chosenStyle("en")).message,
    };
  });
  const tally = () => Object.entries(counts)
    .filter(([, n]) => n > 0)
    .map(([verdict, n]) => `${verdictWords[verdict]} ${n} 行`)
    .join(",");
  const done = await inSlices(job, text, (slice, first) => {
    const checked = checkMany(slice, style);
    for (let i = first ? 0 : 1; i < checked.length; i++) {
      rows.push(checked[i]);
      if (checked[i].verdict !== null) counts[checked[i].verdict]++;
    }
    table.grow(rows.length);
    checkStatus.textContent = `正在核对:${rows.length} 行`;
  });
  if (check.job !== null && check.job !== job) return;
  job.finish();
  checkStatus.textContent = (done ? "" : `已停止:已核对 ${rows.length} 行;`) + tally();
}

// A table of many rows, rendered as it is read: the first rows at once, more
// each time the last one shown scrolls into view, so that a column of a
// million lines costs the page no more than the rows one has looked at.
const kRowsAtOnce = 500;
class LongTable {
  constructor(table, rowAt) {
    this.table = table;
    this.rowAt = rowAt;
    this.count = 0;
    this.rendered = 0;
    table.longTable?.observer.disconnect();
    table.longTable = this;
    this.observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) this.render(kRowsAtOnce);
    }, { root: table.closest(".table-wrap"), rootMargin: "200px" });
    table.tBodies[0].replaceChildren();
    table.hidden = true;
    table.closest(".table-wrap").classList.remove("long");
  }
  // count rows are known now.
  grow(count) {
    this.count = count;
    this.table.hidden = count === 0;
    this.table.closest(".table-wrap").classList.toggle("long", count > kRowsAtOnce);
    if (this.rendered < kRowsAtOnce) this.render(kRowsAtOnce - this.rendered);
    // Rows beyond those shown: more when the last one shown comes into view.
    const last = this.table.tBodies[0].lastElementChild;
    if (last && this.rendered < count) this.observer.observe(last);
  }
  render(more) {
    const end = Math.min(this.count, this.rendered + more);
    if (end === this.rendered) return;
    const fragment = document.createDocumentFragment();
    for (let i = this.rendered; i < end; i++) {
      const row = this.rowAt(i);
      const tr = document.createElement("tr");
      if (row.failed) tr.className = "failed";
      if (row.verdict) tr.dataset.verdict = row.verdict;
      for (const [text, className] of row.cells) {
        const td = document.createElement("td");
        td.className = className;
        td.textContent = shown(text);
        tr.append(td);
      }
      // A message's English original, on hover over its cell.
      if (row.english) {
        tr.lastElementChild.title = row.english;
        tr.lastElementChild.lang = "zh-CN";
      }
      fragment.append(tr);
    }
    const body = this.table.tBodies[0];
    if (body.lastElementChild) this.observer.unobserve(body.lastElementChild);
    body.append(fragment);
    this.rendered = end;
    if (end < this.count) this.observer.observe(body.lastElementChild);
  }
}

selectAll(amount);
// Ready: the tests wait for this.
document.documentElement.dataset.ready = "true";
