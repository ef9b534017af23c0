// The demo page: the editor's text coloured as it is typed, in the language
// picked (by name or by file name) and the theme picked, and a sample of
// each language below. ?theme=dark and ?lang=NAME choose the first look.
import { findLanguage, highlight, languageOfText, languages } from '../index.js';
import { samples } from './samples.js';

const $ = (id) => document.getElementById(id);
const code = $('code');
const language = $('language');
const fileName = $('file-name');
const theme = $('theme');
const output = $('output');
const message = $('message');

function say(text) {
  message.textContent = text;
}

function render() {
  try {
    output.innerHTML = highlight(code.value, language.value);
    say('');
  } catch (error) {
    output.textContent = '';
    say(error.message);
  }
}

// The theme's style sheet, switched in; resolves once it applies.
function applyTheme(name) {
  const link = $('hue-theme');
  const href = `../hue-${name}.css`;
  document.body.classList.toggle('dark', name === 'dark');
  theme.value = name;
  if (link.getAttribute('href') === href && link.sheet) return Promise.resolve();
  return new Promise((resolve, reject) => {
    link.onload = () => resolve();
    link.onerror = () => reject(new Error(`cannot load ${href}`));
    link.setAttribute('href', href);
  });
}

function showSamples() {
  const box = $('samples');
  for (const info of languages()) {
    const text = samples[info.name];
    if (!text) continue;
    const figure = document.createElement('figure');
    figure.dataset.lang = info.name;
    figure.style.margin = '0';
    const heading = document.createElement('h2');
    heading.textContent = info.title;
    const edit = document.createElement('button');
    edit.type = 'button';
    edit.textContent = 'edit';
    edit.addEventListener('click', () => {
      language.value = info.name;
      code.value = text;
      render();
    });
    heading.append(edit);
    figure.append(heading);
    figure.insertAdjacentHTML('beforeend', highlight(text, info.name));
    box.append(figure);
  }
}

async function main() {
  const params = new URLSearchParams(location.search);
  for (const info of languages()) language.add(new Option(`${info.title} (${info.name})`, info.name));
  language.value = findLanguage(params.get('lang') || '')?.name ?? 'php';
  code.value = samples[language.value];
  language.addEventListener('change', render);
  code.addEventListener('input', render);
  // Pasted text that says its language on its first line (<?php) takes it.
  code.addEventListener('paste', () => setTimeout(() => {
    const said = languageOfText(code.value);
    if (said) language.value = said.name;
    render();
  }));
  fileName.addEventListener('input', () => {
    const found = findLanguage(fileName.value.trim());
    if (found) {
      language.value = found.name;
      render();
    } else if (fileName.value.trim()) say(`no language for ${fileName.value.trim()}`);
  });
  theme.addEventListener('change', () => {
    document.body.dataset.theme = '';
    applyTheme(theme.value).then(() => (document.body.dataset.theme = theme.value), (error) => say(error.message));
  });
  await applyTheme(params.get('theme') === 'dark' ? 'dark' : 'light');
  document.body.dataset.theme = theme.value;
  render();
  showSamples();
  document.body.dataset.ready = 'yes';
}

main().catch((error) => {
  say(`hue: ${error.message}`);
  document.body.dataset.ready = 'failed';
});
