// Students' names as the teacher finds and sorts them: regardless of case
// and accents ("zoe" finds Zoë, "lukasz" Łukasz), and in the order people
// sort names, by the browser's ICU collation for English as the server
// sorts Collect.
const people = new Intl.Collator('en');
const letters = new Intl.Collator('en', { sensitivity: 'base', usage: 'search' });

export function compareNames(a, b) { return people.compare(a, b); }

// Whether some stretch of `name` is `typed` at the collation's first
// strength; a stretch may be a little longer or shorter than the typed text
// ("ß" is "ss").
export function nameHas(name, typed) {
  const want = typed.trim();
  if (!want) return true;
  const chars = [...name.normalize('NFC')];
  const length = [...want].length;
  for (let from = 0; from < chars.length; from++) {
    for (let to = Math.max(from + 1, from + length - 2); to <= Math.min(chars.length, from + length + 2); to++) {
      if (letters.compare(chars.slice(from, to).join(''), want) === 0) return true;
    }
  }
  return false;
}
