#pragma once
// La confirmation avant de quitter une note partagée, tant que le suivi de la
// collaboration la demande : « Quitter la note » retire l'accès du lecteur.

#include "UI/Composants/Liaison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class FeuilleLiee;
class QWidget;
class SuiviCollab;

class SortieDuPartage final : public QObject {
    Q_OBJECT
public:
    SortieDuPartage(QWidget* vue, SuiviCollab* suivi);
    Liaison<bool>& presentee() { return presentee_; }
    FeuilleLiee* feuille() const { return feuille_; }

private:
    QPointer<SuiviCollab> suivi_;
    Liaison<bool> presentee_;
    FeuilleLiee* feuille_;
};
