// Added to the demo page by tests/web/chromium.mjs: waits for the page to be
// ready, then in each theme (picked with the page's own theme control) types
// a text into the editor with a file name, and writes what the browser shows
// into <pre id="hue-probe">: for every coloured block, its language, its
// background and text colour, and its text as (text, colour, weight, style)
// runs.
const wait = (ms) => new Promise((done) => setTimeout(done, ms));

async function until(test, what) {
  for (let i = 0; i < 400; i++) {
    if (test()) return;
    await wait(25);
  }
  throw new Error(`waited for ${what}`);
}

function shown(block) {
  const runs = [];
  const walker = document.createTreeWalker(block, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const look = getComputedStyle(node.parentElement);
    runs.push([node.data, look.color, look.fontWeight, look.fontStyle]);
  }
  const look = getComputedStyle(block);
  return { background: look.backgroundColor, colour: look.color, runs };
}

async function probe() {
  await until(() => document.body.dataset.ready, 'the page');
  if (document.body.dataset.ready !== 'yes') throw new Error(document.getElementById('message').textContent);
  const result = { themes: {} };
  const theme = document.getElementById('theme');
  const code = document.getElementById('code');
  const fileName = document.getElementById('file-name');
  for (const name of ['light', 'dark']) {
    theme.value = name;
    theme.dispatchEvent(new Event('change'));
    await until(() => document.body.dataset.theme === name, `the ${name} theme`);
    const blocks = [...document.querySelectorAll('#samples figure')].map((figure) =>
      ({ language: figure.dataset.lang, ...shown(figure.querySelector('pre')) }));
    // The editor: a file name picks the language, typing colours the text.
    fileName.value = name === 'light' ? 'src/Order.cs' : 'rtl/counter.vhd';
    fileName.dispatchEvent(new Event('input'));
    code.value = name === 'light' ? 'int n = 0; // none\nstring s = "<none>";\n' : 'signal s : bit := \'0\'; -- none\n';
    code.dispatchEvent(new Event('input'));
    const editor = { text: code.value, language: document.getElementById('language').value,
      ...shown(document.querySelector('#output pre')) };
    result.themes[name] = { blocks, editor };
  }
  return result;
}

probe().then(
  (result) => show(JSON.stringify(result)),
  (error) => show(JSON.stringify({ error: String(error && error.stack || error) })));

function show(text) {
  const out = document.createElement('pre');
  out.id = 'hue-probe';
  out.textContent = text;
  document.body.append(out);
}
