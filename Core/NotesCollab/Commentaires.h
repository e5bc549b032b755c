#pragma once
// La cible d'un commentaire qu'on commence (la note entière, ou un bloc avec
// son aperçu), les fils servis d'un bloc, et ce que l'éditeur d'une note
// demande au modèle des commentaires.

#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include "Core/Apparence/ElementMenu.h"
#include "Core/NotesCollab/ActiviteDeNoteModele.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include <optional>

struct CibleDeCommentaire {
    enum class Genre { note, bloc };
    Genre genre = Genre::note;
    QString bloc;
    std::optional<QString> apercu;

    static CibleDeCommentaire note() { return {}; }
    static CibleDeCommentaire duBloc(QString id) {
        CibleDeCommentaire c;
        c.genre = Genre::bloc;
        c.bloc = std::move(id);
        return c;
    }
    static CibleDeCommentaire duBloc(QString id, QString apercu) {
        CibleDeCommentaire c = duBloc(std::move(id));
        c.apercu = std::move(apercu);
        return c;
    }
    bool operator==(const CibleDeCommentaire&) const = default;
};
size_t qHash(const CibleDeCommentaire& c, size_t graine = 0);

namespace Commentaires {

// Les fils, ouverts et résolus, de ce bloc, dans l'ordre servi.
QList<FilDeCommentaires> filsDu(const CommentairesVue& vue, const QString& bloc);

}  // namespace Commentaires

class API;

// Une demande au panneau des commentaires : montrer une cible ou un fil, et
// commencer à écrire (`saisie`).
struct DemandeDeCommentaire {
    qint64 numero = 0;
    CibleDeCommentaire cible;
    std::optional<QString> fil;
    bool bascule = false;
    bool saisie = false;
    bool operator==(const DemandeDeCommentaire&) const = default;
};

// Les commentaires de la note suivie : la vue servie, les compteurs des
// boutons et des pastilles, les commentaires à montrer comme nouveaux, la
// cible du prochain fil, le fil mis en avant, la dernière demande (numérotée)
// et les écritures, une à la fois.
//
// Lectures et écritures sont numérotées au départ : la réponse d'une lecture
// est laissée de côté quand, depuis son départ, la réponse d'une écriture ou
// d'une lecture plus récente a été appliquée (une lecture partie avant un
// envoi et revenue après lui ne cache pas le nouveau commentaire).
class CommentairesDeNoteModele final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Suit cette note ; une autre note remet tout à zéro sauf les préférences et le compteur des demandes.
    void suivre(const QString& noteId);
    // Le résumé que porte la note chargée : il compte tant qu'aucune vue n'est lue.
    void poserLeResume(const std::optional<CommentairesDeNote>& resume, const QString& noteId);
    // Le panneau des commentaires est à l'écran (ou ne l'est plus).
    void panneauAffiche(bool vu);
    // `marquer` : les commentaires sont regardés, le service les marque lus.
    QCoro::Task<> lire(API* api, bool marquer);
    QCoro::Task<> lireLesPreferences(API* api);
    QCoro::Task<> reglerEmailsGlobaux(bool emails, API* api);
    // Un nouveau fil sur la cible (sans `fil`) ou une réponse dans `fil` ; vrai quand c'est fait.
    QCoro::Task<bool> commenter(QString texte, QStringList mentions, std::optional<QString> fil, API* api);
    QCoro::Task<bool> modifier(QString commentaire, QString texte, QStringList mentions, API* api);
    QCoro::Task<> supprimer(QString commentaire, API* api);
    QCoro::Task<> resoudre(QString fil, bool resolu, API* api);
    QCoro::Task<> reglerEmails(bool emails, API* api);

    // Une demande : montrer une cible ou un fil, basculer le panneau, prendre le focus.
    void demander(const CibleDeCommentaire& cible, const std::optional<QString>& fil, bool bascule, bool saisie);
    // Commencer un commentaire sur ce bloc, ou sur la note entière (qui efface le fil mis en avant).
    void commenter(const std::optional<QString>& bloc);
    // Sert la demande de ce numéro une seule fois : vrai la première fois.
    bool servir(qint64 numero);
    void mettreEnAvant(const std::optional<QString>& fil);
    void demanderLaReponse(const std::optional<QString>& fil);
    void cibler(const CibleDeCommentaire& cible);

    const std::optional<CommentairesVue>& vue() const { return vue_; }
    const ChargementHistorique& etat() const { return etat_; }
    // La note suivie ("" avant la première).
    const QString& note() const { return noteId_; }
    qint64 ouverts() const { return ouverts_; }
    qint64 nonLus() const { return nonLus_; }
    const QMap<QString, qint64>& compteurs() const { return compteurs_; }
    const QSet<QString>& nonLusAVoir() const { return nonLusAVoir_; }
    const CibleDeCommentaire& cible() const { return cible_; }
    const std::optional<QString>& filMisEnAvant() const { return filMisEnAvant_; }
    const std::optional<QString>& reponseDemandee() const { return reponseDemandee_; }
    const std::optional<DemandeDeCommentaire>& demande() const { return demande_; }
    const std::optional<PreferencesDeNotes>& preferences() const { return preferences_; }
    bool enEcriture() const { return enEcriture_; }
    bool panneauVu() const { return panneauVu_; }
    qint64 compteurDeDemandes() const { return compteur_; }
    qint64 demandeServie() const { return demandeServie_; }
    // Le bloc à mettre en avant dans l'éditeur : celui de la cible, sinon celui du fil mis en avant.
    std::optional<QString> blocMisEnAvant() const;
    // Le droit servi quand une vue est lue, sinon celui donné.
    bool peutCommenter(bool parDefaut) const { return vue_ ? vue_->peutCommenter : parDefaut; }

signals:
    void change();

private:
    // Passe à cette note sans le dire ; vrai quand elle change.
    bool changerDeNote(const QString& noteId);
    void integrer(const CommentairesVue& vue, bool marque);
    using Operation = std::function<QCoro::Task<CommentairesVue>(const QString&)>;
    QCoro::Task<bool> ecrire(Operation operation);
    std::optional<CommentairesVue> vue_;
    ChargementHistorique etat_;
    QString noteId_;
    qint64 ouverts_ = 0;
    qint64 nonLus_ = 0;
    QMap<QString, qint64> compteurs_;
    QSet<QString> nonLusAVoir_;
    CibleDeCommentaire cible_;
    std::optional<QString> filMisEnAvant_;
    std::optional<QString> reponseDemandee_;
    std::optional<DemandeDeCommentaire> demande_;
    std::optional<PreferencesDeNotes> preferences_;
    bool enEcriture_ = false;
    bool panneauVu_ = false;
    qint64 compteur_ = 0;
    qint64 demandeServie_ = 0;
    // Numéros des requêtes au départ ; le plus haut numéro de lecture appliqué,
    // et le nombre d'écritures appliquées.
    qint64 depart_ = 0;
    qint64 lectureAppliquee_ = 0;
    qint64 ecrituresAppliquees_ = 0;
};

// Les entrées du menu des commentaires (la barre des onglets du volet) : les
// e-mails de cette note, puis le réglage du compte et son aide.
namespace GestesDeCommentaires {
ElementsMenu elements(CommentairesDeNoteModele* commentaires, API* api);
}  // namespace GestesDeCommentaires
