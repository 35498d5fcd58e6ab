// Keys and values of the host's input containers: the user-area input event and input state
// (ge_userarea.h) and the tools' mouse messages. Positions are Real, readable as LONG.
#pragma once
#include "ge_types.h"

const LONG INPUT_MSG_ID = 0x62496E70;      // 'bInp': id of an input event container (choice)
const LONG INPUT_KEY_DEVICE = 0x69706476;  // 'ipdv' LONG device (choice of key)
const LONG INPUT_KEY_CHANNEL = 0x69706361; // 'ipca' LONG channel
const LONG INPUT_KEY_X = 0x69707678;       // 'ipvx' Real x
const LONG INPUT_KEY_Y = 0x69707679;       // 'ipvy' Real y
const LONG INPUT_KEY_VALUE = 0x69707661;   // 'ipva' LONG button value: 1 down, 0 up

const LONG INPUT_DEVICE_MOUSE = 0x6D6F7573; // 'mous' (choice)

// Channels (choice).
const LONG INPUT_CHANNEL_LEFT = 1;
const LONG INPUT_CHANNEL_RIGHT = 2;
const LONG INPUT_CHANNEL_MIDDLE = 3;
const LONG INPUT_CHANNEL_WHEEL = 100;
