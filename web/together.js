// @ts-check
// "samen spelen": opening or joining a room, and the page in one
// (?kamer=CODE). The room's code (web/room.js, with the NATS client) is
// loaded only then; the page in a room runs no game of its own, its
// program only shows the room's screens and hands back its keys.

/** @typedef {import('./bridge.js').Bridge} Bridge */

/** @param {string} id */
const byId = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

// The room's server: its WebSocket at `nats` beside the page, on the page's
// own host, as ./play --web serves it.
function server() {
  const address = new URL('nats', location.href);
  address.protocol = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return address.href;
}

/** @param {string} code */
function goTo(code) {
  const address = new URL(location.href);
  address.search = `?kamer=${encodeURIComponent(code)}`;
  location.assign(address.href);
}

/**
 * Sets up the choice under the screen; returns the page's side of a room,
 * and what to call once the program runs.
 * @param {(line: string) => void} share shows a game's line to share
 */
export function setUpTogether(share) {
  const code = new URLSearchParams(location.search).get('kamer');
  const note = byId('room-note');
  const seating = byId('room-seats');
  const codeField = /** @type {HTMLInputElement} */ (byId('room-code'));
  // A closed tab's seat goes away when its heartbeat stops; a reload takes
  // it back with the token this tab kept.
  /** @type {{sendKey: (key: Uint8Array) => void} | null} */
  let seat = null;

  byId('room-open').addEventListener('click', async () => {
    note.textContent = 'kamer openen…';
    try {
      goTo(await (await import('./room.js')).openRoom(server()));
    } catch (error) {
      note.textContent = /** @type {Error} */ (error).message;
    }
  });
  const join = () => codeField.value.trim() && goTo(codeField.value.trim());
  byId('room-join').addEventListener('click', join);
  codeField.addEventListener('keydown', (event) => {
    event.stopPropagation();
    if (event.key === 'Enter') join();
  });
  if (code !== null) document.body.classList.add('in-room');

  return {
    side: {
      inRoom: () => code !== null,
      /** @param {Uint8Array} key */
      roomKey: (key) => seat?.sendKey(key),
    },
    /**
     * In a room: takes the seat and shows the room through `bridge`.
     * @param {Bridge} bridge
     * @param {() => void} wake wakes the program to show what came
     */
    async started(bridge, wake) {
      if (code === null) return;
      note.textContent = `kamer ${code}…`;
      // What the room sent, handed to the program in a task of its own: a
      // call into the program while it wakes would cut its wake-up short.
      /** @type {[Uint8Array, number, number, boolean] | null} the last screen */
      let latest = null;
      /** @type {(() => void)[]} the tones, in their order */
      const sounds = [];
      const tasks = new MessageChannel();
      let planned = false;
      tasks.port1.onmessage = () => {
        planned = false;
        if (latest !== null) bridge.roomScreen(...latest);
        latest = null;
        for (const sound of sounds.splice(0)) sound();
        wake();
      };
      function soon() {
        if (planned) return;
        planned = true;
        tasks.port2.postMessage(null);
      }
      try {
        const room = await import('./room.js');
        const joined = await room.joinRoom({
          server: server(),
          code,
          screen: {
            show(cells, row, col, visible) {
              latest = [cells.slice(), row, col, visible];
              soon();
            },
            tone(frequency, lengthUnits) {
              sounds.push(() => bridge.roomTone(frequency, lengthUnits));
              soon();
            },
            silence() {
              sounds.splice(0, sounds.length, () => bridge.roomSilence());
              soon();
            },
          },
          shared: share,
          seated(text) {
            seating.textContent = text;
          },
          ended(why) {
            seat = null;
            seating.textContent = '';
            note.textContent = `Kamer ${code}: ${why}`;
          },
        });
        seat = joined;
        note.textContent =
          `Kamer ${joined.code}: ` +
          (joined.seat >= 1 ? `U bent speler ${joined.seat}` : 'U kijkt mee');
      } catch (error) {
        note.textContent = `Kamer ${code}: ${/** @type {Error} */ (error).message}`;
      }
    },
  };
}
