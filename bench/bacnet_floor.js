#!/usr/bin/env node
// The floor of the BACnet/IP benchmark: the same requests as Tarvex sends, sent by the peer's own
// client (@bacnet-js/client) in one run, with the same number in flight. Prints the milliseconds
// from the first request to the last answer.
//
//   node bacnet_floor.js scan TARGET DEVICE WINDOW      Who-Is, the object list (whole, then by
//                                                      index), each object's details
//   node bacnet_floor.js verify TARGET COUNT WINDOW     COUNT read rules and COUNT write rules on
//                                                      Analog Values 1 .. COUNT

'use strict';

const Bacnet = require('@bacnet-js/client').default;

const [mode, target, number, windowText] = process.argv.slice(2);
const window = Number(windowText);
// Not 127.0.0.1:47808: the stack drops requests that come from there as its own.
const client = new Bacnet({ port: 47900, interface: '127.0.0.1', apduTimeout: 2000 });
const receiver = { address: target };

async function pool(tasks) {
  let next = 0;
  const results = new Array(tasks.length);
  async function worker() {
    while (next < tasks.length) {
      const i = next++;
      try {
        results[i] = await tasks[i]();
      } catch (e) {
        results[i] = e;
      }
    }
  }
  await Promise.all(Array.from({ length: window }, worker));
  return results;
}

const read = (type, instance, property, arrayIndex) => () =>
  client.readProperty(receiver, { type, instance }, property, arrayIndex === undefined ? {} : { arrayIndex });

async function scan(device) {
  await new Promise((resolve) => {
    client.on('iAm', (msg) => { if (msg.payload.deviceId === device) resolve(); });
    client.whoIs(receiver, { lowLimit: device, highLimit: device });
  });
  try {
    await read(8, device, 76)();
  } catch (e) {
    // a list too long for one answer: item by item
  }
  const length = (await read(8, device, 76, 0)()).values[0].value;
  const items = await pool(Array.from({ length }, (_, i) => read(8, device, 76, i + 1)));
  const tasks = [];
  for (const item of items) {
    const id = item.values[0].value;
    tasks.push(read(id.type, id.instance, 77), read(id.type, id.instance, 28));
    if (id.type === 8) continue;
    if (id.type <= 2) tasks.push(read(id.type, id.instance, 117));
    tasks.push(read(id.type, id.instance, 85), read(id.type, id.instance, 87, 0));
  }
  await pool(tasks);
}

async function verify(count) {
  const tasks = [];
  for (let i = 1; i <= count; i++) tasks.push(read(2, i, 85));
  for (let i = 1; i <= count; i++) tasks.push(read(2, i, 85), read(2, i, 87, 0));
  await pool(tasks);
}

client.on('listening', async () => {
  const start = process.hrtime.bigint();
  if (mode === 'scan') await scan(Number(number));
  else await verify(Number(number));
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  console.log(ms.toFixed(3));
  client.close();
  process.exit(0);
});
