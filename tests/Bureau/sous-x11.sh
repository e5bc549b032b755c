#!/bin/sh
# Passe les cas « sousX11 » du programme de test sur l'écran de test (Xvfb),
# en plateforme xcb ; sans écran de test, le cas est sauté (code 77).
[ -n "$QUOREL_ECRAN_DE_TEST" ] || exit 77
DISPLAY=$QUOREL_ECRAN_DE_TEST QT_QPA_PLATFORM=xcb exec "$1" --gtest_filter='*sousX11*'
