#pragma once
// La mémoire des cartes d'action d'un fil : ce que l'utilisateur fait d'une
// carte avant de trancher (pli, passages choisis, objet et texte retouchés,
// « ne plus demander », passages tous montrés, décision en vol), rangé sous
// l'identifiant de l'action. Les cartes sont refaites à chaque relecture du
// fil ; la mémoire, elle, vit autant que le fil et ne se vide jamais seule.

#include "Core/Modeles/VuesServies/RetouchesDApprobation.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

class MemoireDesCartes final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QSet<QString>& repliees() const { return repliees_; }
    const QHash<QString, SelectionDePassages>& selections() const { return selections_; }
    const QHash<QString, QString>& objets() const { return objets_; }
    const QHash<QString, QString>& textes() const { return textes_; }
    const QSet<QString>& nePlusDemander() const { return nePlusDemander_; }
    const QSet<QString>& toutMontre() const { return toutMontre_; }
    const QSet<QString>& enCours() const { return enCours_; }

    // Une écriture, un signal.
    void basculerRepli(const QString& id);
    void basculerNePlusDemander(const QString& id);
    void definirSelection(const QString& id, SelectionDePassages selection);
    void definirObjet(const QString& id, QString objet);
    void definirTexte(const QString& id, QString texte);
    void montrerTout(const QString& id);
    void definirEnCours(const QString& id, bool enCours);

signals:
    void changee();

private:
    QSet<QString> repliees_;
    QHash<QString, SelectionDePassages> selections_;
    QHash<QString, QString> objets_;
    QHash<QString, QString> textes_;
    QSet<QString> nePlusDemander_;
    QSet<QString> toutMontre_;
    QSet<QString> enCours_;
};
