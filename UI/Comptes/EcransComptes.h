#pragma once
// Les écrans des comptes et des connecteurs, tels que les hôtes les posent.

class QWidget;
class Session;

// L'écran des connecteurs dans sa pile : celle de la colonne de détail quand
// il y est, la sienne ailleurs (il pousse les écrans de ses rangées).
QWidget* creerEcranConnecteurs(Session& session, QWidget* parent = nullptr);
