/* A planted tree for the layer check: platform/ reaches up into aids/. */
