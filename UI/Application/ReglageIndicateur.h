#pragma once
// Le réglage qui montre l'indicateur d'enregistrement flottant
// ("quorel.indicateurEnregistrement", vrai quand absent) et la place où
// l'utilisateur l'a lâché ("quorel.indicateurEnregistrement.place", deux nombres).

#include "UI/Application/ReglesIndicateur.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class Defauts;

class ReglageIndicateur final : public QObject {
    Q_OBJECT
public:
    static inline const QString cle = QStringLiteral("quorel.indicateurEnregistrement");
    static inline const QString clePlace = QStringLiteral("quorel.indicateurEnregistrement.place");
    static ReglageIndicateur& partage();

    bool affiche() const { return affiche_; }
    void definir(bool affiche);
    // Relit la valeur gardée (les tests changent de réglages).
    void relire();

    // La place retenue ; (1, 1), le coin bas droit, sans deux nombres gardés.
    static ReglesIndicateur::Place place(Defauts& defauts);
    static void retenirPlace(Defauts& defauts, const ReglesIndicateur::Place& place);

signals:
    void afficheChange();

private:
    ReglageIndicateur();
    bool affiche_ = true;
};
