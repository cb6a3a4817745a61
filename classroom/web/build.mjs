// Lays out the classroom's served folder:
//   node build.mjs OUT NODE_MODULES WEB_SOURCES FONT GUIDE_MD GUIDE_IMAGES
// Every served file is copied into OUT with a Brotli and a gzipped twin (but
// the font, which WOFF2 compresses already, and the images), and OUT/files.txt
// lists "URL-PATH FILE TYPE" for the server's fixed map.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';

const [out, modules, web, font, guideMd, guideImages, paletteJs] = process.argv.slice(2);
const require = createRequire(path.join(path.resolve(modules), 'noop.js'));

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.jpeg': 'image/jpeg', '.svg': 'image/svg+xml',
  '.gif': 'image/gif', '.txt': 'text/plain',
};
const list = [];

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });

function put(url, file, bytes, { twin = true } = {}) {
  const type = types[path.extname(file).toLowerCase()];
  if (!type) throw new Error(`no type for ${file}`);
  fs.mkdirSync(path.dirname(path.join(out, file)), { recursive: true });
  fs.writeFileSync(path.join(out, file), bytes);
  if (twin && !/^(image\/(png|jpeg|gif)|font\/woff2)$/.test(type)) {
    fs.writeFileSync(path.join(out, file + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
    fs.writeFileSync(path.join(out, file + '.br'), zlib.brotliCompressSync(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
        [zlib.constants.BROTLI_PARAM_MODE]: zlib.constants.BROTLI_MODE_TEXT,
      },
    }));
  }
  list.push(`${url} ${file} ${type}`);
}

const own = (name) => fs.readFileSync(path.join(web, name));
put('/', 'index.html', own('index.html'));
put('/teacher', 'teacher.html', own('teacher.html'));
put('/app/style.css', 'style.css', own('style.css'));
put('/app/terminal.js', 'terminal.js', own('terminal.js'));
put('/app/palette.js', 'palette.js', fs.readFileSync(paletteJs));
put('/app/student.js', 'student.js', own('student.js'));
put('/app/key_bar.js', 'key_bar.js', own('key_bar.js'));
put('/app/spoken.js', 'spoken.js', own('spoken.js'));
put('/app/teacher.js', 'teacher.js', own('teacher.js'));
put('/app/names.js', 'names.js', own('names.js'));
// The pages' icon, also where browsers ask for one by themselves.
put('/favicon.ico', 'icon.svg', own('icon.svg'));
put('/app/teacher.css', 'teacher.css', own('teacher.css'));
put('/teacher/board', 'board.html', own('board.html'));
put('/app/board.js', 'board.js', own('board.js'));
put('/app/board.css', 'board.css', own('board.css'));
put('/app/chart.js', 'chart.js', own('chart.js'));
put('/app/replay.js', 'replay.js', own('replay.js'));
// The pages' scripts are ES modules; xterm.js's own module build.
put('/app/xterm.js', 'xterm.js', fs.readFileSync(require.resolve('@xterm/xterm/lib/xterm.mjs')));
put('/app/xterm.css', 'xterm.css', fs.readFileSync(require.resolve('@xterm/xterm/css/xterm.css')));
// The font as the build cut it down from Debian's (WOFF2, compressed already).
put('/app/DejaVuSansMono.woff2', 'DejaVuSansMono.woff2', fs.readFileSync(font));

// The teachers' guide, from Markdown.
const { Marked } = require('marked');
// Headings get the ids the guide's own links use: the text in lower
// case, punctuation dropped, blanks as '-' (repeats numbered).
const used = new Map();
const slug = (text) => {
  const base = text.toLowerCase().replace(/<[^>]*>/g, '').replace(/[^\p{L}\p{N}\s_-]/gu, '').trim().replace(/\s/g, '-');
  const n = used.get(base) || 0;
  used.set(base, n + 1);
  return n ? `${base}-${n}` : base;
};
const marked = new Marked({
  renderer: {
    heading({ tokens, depth, text }) {
      return `<h${depth} id="${slug(text)}">${this.parser.parseInline(tokens)}</h${depth}>\n`;
    },
  },
});
let body = marked.parse(fs.readFileSync(guideMd, 'utf8'));
// Images beside the guide are served under /guide/images/.
body = body.replace(/src="(?:\.\/)?images\//g, 'src="/guide/images/');
if (fs.existsSync(guideImages)) {
  for (const name of fs.readdirSync(guideImages).sort()) {
    if (!/^[A-Za-z0-9._-]+$/.test(name) || !types[path.extname(name).toLowerCase()]) continue;
    put(`/guide/images/${name}`, `guide-images/${name}`, fs.readFileSync(path.join(guideImages, name)));
  }
}
const guide = `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Classroom: teachers' guide</title><link rel="stylesheet" href="/app/style.css"></head>
<body class="guide"><main>
${body}</main></body></html>
`;
put('/guide', 'guide.html', Buffer.from(guide));

fs.writeFileSync(path.join(out, 'files.txt'), list.join('\n') + '\n');
