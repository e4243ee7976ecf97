"""JSON with short number lists kept on one line, so asset diffs stay readable."""

import json


def _num(v):
    if isinstance(v, float):
        r = round(v, 4)
        return "0" if r == 0 else (str(int(r)) if r == int(r) else repr(r))
    return json.dumps(v)


def _flat(value):
    """A dict of plain values and number lists, which reads well on one line."""
    return isinstance(value, dict) and all(
        not isinstance(v, dict) and (not isinstance(v, list) or all(isinstance(x, (int, float)) for x in v))
        for v in value.values())


def dumps(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        if _flat(value):
            line = "{" + ", ".join(f"{json.dumps(k)}: {dumps(v)}" for k, v in value.items()) + "}"
            if len(line) + len(pad) <= 160:
                return line
        items = [f'{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(_num(v) for v in value) + "]"
        if all(isinstance(v, list) for v in value) and all(
                all(isinstance(x, (int, float)) for x in v) for v in value):
            return "[" + ", ".join(dumps(v) for v in value) + "]"
        if not value:
            return "[]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    if isinstance(value, float):
        return _num(value)
    return json.dumps(value)
