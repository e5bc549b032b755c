#pragma once
// L'état d'une page de note, sans écran : la note montrée (`detail`) et son
// titre, l'ouverture, le passage à une autre note, la relecture et le départ,
// autour du bail d'écriture et du transport de la collaboration que la page
// tient. Avant de rendre le bail d'une note, la page attend que l'éditeur l'ait
// vidée (15 s au plus) ; un résultat attendu ne s'applique qu'à la note qui
// l'a demandé.

#include "Core/Editeur/TransportCollab.h"
#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

class API;
class BailNote;

// Une demande de curseur de l'hôte : la note visée et un numéro croissant.
struct DemandeDeCurseur {
    QString note;
    qint64 numero = 0;
};

class PageNoteModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delaiDePurge = 15000;
    // Le libellé d'un bail cédé à une fenêtre de note.
    static inline const QString libelleDeFenetre = QStringLiteral("une fenêtre de cet ordinateur");

    // Le bail et le transport restent à l'appelant ; ils doivent survivre au modèle.
    PageNoteModele(NoteDetail note, bool enFenetre, BailNote* bail, TransportCollab* transport, API* api,
                   QObject* parent = nullptr);

    const NoteDetail& detail() const { return detail_; }
    const QString& titre() const { return titre_; }
    bool enFenetre() const { return enFenetre_; }
    qint64 rangCourant() const { return rangCourant_; }
    bool modeLecture() const { return modeLecture_; }
    bool alerteOuverte() const { return alerteOuverte_; }
    bool titreFocalise() const { return titreFocalise_; }
    // Chaque curseur demandé au corps l'incrémente ; l'éditeur le place (au début si demandé).
    qint64 curseurCorps() const { return curseurCorps_; }
    bool curseurAuDebut() const { return curseurAuDebut_; }
    // Tab dans le titre : le champ perd le focus, le curseur va au début du corps.
    void demanderLeCurseurAuDebut() {
        titreFocalise_ = false;
        curseurAuDebut_ = true;
        ++curseurCorps_;
    }

    void definirTitre(const QString& titre);
    void definirTitreFocalise(bool focalise) { titreFocalise_ = focalise; }
    void definirRangCourant(qint64 rang) { rangCourant_ = rang; }
    void definirModeLecture(bool lecture) { modeLecture_ = lecture; }
    void definirAlerteOuverte(bool ouverte) { alerteOuverte_ = ouverte; }

    // Vrai quand une fenêtre de note montre cette note (les notes ouvertes en fenêtre).
    std::function<bool(const QString&)> ouverteEnFenetre;
    // Après chaque note adoptée par un passage ("quorel.rapport…" et les onglets sont à l'hôte).
    std::function<void()> surPassage;

    // La purge de l'éditeur montré, attendue avant d'enregistrer le titre.
    PurgeEditeur purge;
    // Le rechargement de l'hôte.
    std::function<QCoro::Task<>()> recharger;

    // À chaque apparition : la mémoire du dernier écran, puis le bail.
    QCoro::Task<> ouvrir();
    // L'hôte donne une note d'un autre id.
    QCoro::Task<> changerDeNote(NoteDetail note);
    // L'hôte donne un autre titre pour la même note.
    void titreDonne(const QString& id, const QString& titre);
    void poserDetail(NoteDetail note);
    // Adopte la réponse d'une attente lancée pour `id`, tant que la page le montre encore.
    bool adopterPour(const QString& id, NoteDetail reponse);
    // Relit la note montrée ; un échec ne change rien.
    QCoro::Task<> relire();
    // Enregistre le titre du champ, sans blanc autour, quand il est non vide et nouveau.
    QCoro::Task<> enregistrerTitre();
    // Un titre venu d'ailleurs, adopté seulement quand rien d'ici ne s'y oppose.
    void adopterLeTitre(const std::optional<QString>& nouveau);
    // Relance la transcription du serveur de la note montrée.
    QCoro::Task<> relancerTranscription();
    // Prend le bail de la note montrée, ou le cède à sa fenêtre.
    QCoro::Task<> reglerLeVerrou();
    // Une demande de curseur : absente quand son numéro est déjà servi, sinon vrai
    // quand le curseur va au corps de la note montrée (écriture permise, hors lecture).
    std::optional<bool> servirDemandeDeCurseur(const DemandeDeCurseur& demande);
    // Le départ : le bail est rendu après la purge, sauf s'il a été repris entre-temps.
    void quitter();

    // La purge du transport, qui compte pour un échec après `ms` millisecondes.
    static QCoro::Task<bool> purgerAuPlus(QPointer<TransportCollab> transport, qint64 ms);

signals:
    void detailChange();
    void titreChange();

private:
    static QString titreDe(const NoteDetail& note);
    void retitrer(const QString& titre, const QString& ancien);
    NoteDetail detail_;
    QString titre_;
    bool enFenetre_;
    QPointer<BailNote> bail_;
    QPointer<TransportCollab> transport_;
    QPointer<API> api_;
    qint64 rangCourant_ = -1;
    bool modeLecture_ = false;
    bool alerteOuverte_ = false;
    bool titreFocalise_ = false;
    qint64 curseurCorps_ = 0;
    bool curseurAuDebut_ = false;
    qint64 curseurDemandeServi_ = 0;
    // Chaque passage prend un numéro : un passage dépassé par un autre s'arrête.
    quint64 passages_ = 0;
};
