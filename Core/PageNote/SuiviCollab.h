#pragma once
// Le suivi de la collaboration d'une page de note, sans écran : le titre
// déclaré au transport tant qu'on l'édite ici (puis lâché une minute après le
// dernier geste), les titres et les états légers servis par les autres, le
// titre tenu par l'enregistreur tant que la note est montrée, qui est là et
// qui tient le titre, et la sortie d'une note partagée.

#include "Core/NotesCollab/PoulsCollab.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class API;
class EnteteNoteModele;

// Ce que la barre du bas montre des présences.
struct BarreDePresences {
    QList<PresenceDeNote> presences;
    std::optional<QString> phrase;
    std::function<void(const QString&)> aller;
};

namespace GestesDePartage {
inline const QString messageQuittee = QStringLiteral("Vous avez quitté la note partagée.");
// Retire l'accès du lecteur, note la note parmi les quittées ici, poste
// "quorel.noteQuittee" et le dit ; un échec se dit (une annulation se tait).
// Vrai quand la note est quittée.
QCoro::Task<bool> quitter(QString id, QPointer<API> api);
}  // namespace GestesDePartage

class SuiviCollab final : public QObject {
    Q_OBJECT
public:
    // Le titre déclaré est réévalué 61 s après un geste vivant.
    static constexpr qint64 relanceDuTitreMs = 61000;
    static inline const QString titreDeSortie = QStringLiteral("Quitter cette note partagée ?");
    static inline const QString boutonDeSortie = QStringLiteral("Quitter la note");

    SuiviCollab(EnteteNoteModele* entete, API* api, QObject* parent = nullptr);
    ~SuiviCollab() override;

    // Les enregistreurs de titre de l'enregistreur : inscrire rend la clé de l'inscription.
    std::function<QUuid(const QString& noteId, std::function<QCoro::Task<>()> enregistrer)> inscrireTitre;
    std::function<void(const QUuid&)> retirerTitre;
    // Aller au bloc que tient une personne.
    std::function<void(const QString&)> allerAuBlocTenu;

    // La page apparaît : titre déclaré une fois, état léger relié, enregistreur de titre inscrit.
    void apparaitre();
    // La page disparaît : l'inscription est retirée, la relance du titre annulée.
    void disparaitre();
    bool visible() const { return visible_; }

    std::optional<QString> mentionDePresence() const;
    std::optional<BarreDePresences> barreDePresences() const;
    std::optional<PersonneDeNote> titreTenuPar() const;
    // Déplie la carte des alertes de la captation.
    void montrerPourquoi();

    // La confirmation de sortie d'une note partagée.
    bool confirmerSortie() const { return confirmerSortie_; }
    void demanderLaSortie();
    void annulerLaSortie();
    QString descriptionDeSortie() const;
    QCoro::Task<> confirmerLaSortie();

    // La clé de l'inscription en cours, pour la note montrée.
    const std::optional<QUuid>& inscription() const { return inscription_; }

signals:
    void presencesChange();
    void sortieChange();

private:
    void declarer();
    void relancerLeTitre();
    void noteChangee();
    void inscrire();
    void desinscrire();

    QPointer<EnteteNoteModele> entete_;
    QPointer<API> api_;
    bool visible_ = false;
    QString noteSuivie_;
    std::unique_ptr<Plateforme::Echeance> relance_;
    std::optional<QUuid> inscription_;
    bool confirmerSortie_ = false;
};
