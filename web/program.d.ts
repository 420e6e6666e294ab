// The program's JavaScript as Emscripten builds it (-sMODULARIZE -sEXPORT_ES6):
// a factory that starts the program on the settings it is given, which
// become the program's module. web/bridge.js is its one user.
export default function createProgram(settings: {[name: string]: any}): Promise<unknown>;
