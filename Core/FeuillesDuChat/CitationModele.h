#pragma once
// La feuille « Citer un document » sans affichage : la recherche sur les
// titres des bases de la discussion, 20 par page, la frappe retenue 0,25 s,
// et le choix d'une rangée en `Citation`. La réponse d'une nouvelle recherche
// ne s'applique que si aucune plus récente n'est partie ; celle d'une page
// suivante, que si la liste qu'elle allonge est encore montrée ; une
// recherche dépassée est annulée.

#include "Core/Annulation.h"
#include "Core/Modeles/Models/Message.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class CitationModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 taillePage = 20;
    static constexpr qint64 delaiDeFrappeMs = 250;
    static inline const QString titre = QStringLiteral("Citer un document");
    static inline const QString sousTitre = QStringLiteral(
        "Le document cité est fourni à l'assistant : il l'a sous les yeux, sans avoir à le chercher. "
        "La recherche ne porte que sur les titres.");
    static inline const QString videSansTexte = QStringLiteral("Aucun document dans les bases de cette conversation.");
    static inline const QString videAvecTexte = QStringLiteral("Aucun document ne porte ce titre.");

    CitationModele(Session& session, QString requeteInitiale, QStringList bases, QObject* parent = nullptr);

    const QString& requete() const { return requete_; }
    const QList<DocumentTrouve>& items() const { return items_; }
    bool encore() const { return encore_; }
    bool chargement() const { return chargement_; }
    bool premiereFaite() const { return premiereFaite_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    QString texteVide() const { return requete_.isEmpty() ? videSansTexte : videAvecTexte; }

    // À l'ouverture : la requête de départ, cherchée aussitôt (une fois).
    void ouvrir();
    // Chaque changement du texte : une recherche 0,25 s après la dernière frappe.
    void definirRequete(const QString& texte);
    QCoro::Task<> chercher(bool suite);

    // La citation d'un document, ou rien sans référence utilisable.
    static std::optional<Citation> citation(const DocumentTrouve& d);
    // Le texte cherché : sans les espaces ni tabulations des deux bouts ; rien s'il ne reste rien.
    static std::optional<QString> texteCherche(const QString& requete);

signals:
    void change();

private:
    QCoro::Task<> retenir(int jeton);

    Session& session_;
    QString requeteInitiale_;
    QStringList bases_;
    QString requete_;
    QList<DocumentTrouve> items_;
    bool encore_ = false;
    bool chargement_ = false;
    bool premiereFaite_ = false;
    std::optional<QString> erreur_;
    int jeton_ = 0;
    int recherche_ = 0;  // la dernière recherche partie
    int liste_ = 0;      // la recherche dont la liste est montrée
    Annulation::Remplacable recherches_{this};
    Annulation::Remplacable suites_{this};
};
