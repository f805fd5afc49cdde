/*
 * Holds the French dossier texts and the short kind labels as constant tables, and finds a row by
 * its text key. Both lookups scan from the top and compare whole strings, case included, so the
 * first matching row wins. A miss gives empty text, not an error. Rows are filled by position and
 * neighbouring members are often plain strings, so two swapped texts still compile and simply show
 * up in the wrong place.
 */
#include "game/lore/lore_extra.h"

namespace game::lore_extra {

// The array size is part of the type. An extra row fails to compile, but a removed one leaves a
// trailing entry whose pointers are null, and comparing a string_view with a null pointer is
// undefined behaviour. Change the size here and in the header together with the rows; the same
// goes for DATA.
const std::array<KindLabel, 3> KIND_LABEL = {{
    {"historique", "Histoire"},
    {"legende", "Légende"},
    {"divinite", "Divinité"},
}};

// epithet, pitch, quote, path, tag, pills (a period, a kind of source)
const std::array<DossierRecord, 18> DATA = {{
    {"sabreur",
     {"Le cavalier du Cayor", "Il ne laissa pas le rail couper son royaume.", "Ma terre ne se vend pas, elle se défend.",
      {"Héritier", "Damel", "Résistant"}, "Royaume du Cayor", {"XIXᵉ siècle", "Archives et griots"}}},
    {"marekoba",
     {"Le lion du Manden", "L'enfant infirme devenu fondateur d'empire.",
      "Celui qui se relève ne s'agenouille plus jamais.", {"L'exil", "Le retour", "L'empire"}, "Empire du Mali",
      {"XIIIᵉ siècle", "Épopée des griots"}}},
    {"pelunari",
     {"Le roi forgeron", "Sorcier du fer, maître du Sosso, rival du lion.", "Le fer m'obéit, et le feu parle pour moi.",
      {"Forgeron", "Roi du Sosso", "La chute"}, "Royaume du Sosso", {"XIIIᵉ siècle", "Épopée des griots"}}},
    {"fadikesso",
     {"L'empereur de l'or", "Sa caravane d'or éblouit le monde en 1324.",
      "Ma richesse vaut moins que le savoir que je sème.", {"Empereur", "Pèlerin", "Bâtisseur"}, "Empire du Mali",
      {"XIVᵉ siècle", "Chroniques arabes"}}},
    {"samilore",
     {"La cavalière des Mossi", "Une princesse qui choisit la liberté au galop.",
      "Ma lance est droite et mon cheval ne recule pas.", {"Princesse", "La fuite", "Ancêtre"}, "Peuple mossi",
      {"XIIᵉ siècle", "Tradition orale"}}},
    {"dulvaran",
     {"Le roi requin", "Le souverain d'Abomey qui défia les conquérants.",
      "Le requin ne craint pas la houle, il la traverse.", {"Prince", "Roi requin", "Exilé"}, "Royaume du Dahomey",
      {"XIXᵉ siècle", "Archives et récits"}}},
    {"temiral",
     {"La reine insoumise", "Quarante ans de lutte pour la couronne du Ndongo.",
      "Je traite d'égal à égal ou je ne traite pas.", {"Ambassadrice", "Reine", "Guerrière"}, "Ndongo et Matamba",
      {"XVIIᵉ siècle", "Archives portugaises"}}},
    {"borulo",
     {"Le bâtisseur zoulou", "Il fit d'un clan modeste une nation de guerriers.",
      "Rapprochez-vous de l'ennemi, et la victoire suivra.", {"Fils exilé", "Souverain", "Stratège"},
      "Royaume zoulou", {"XIXᵉ siècle", "Tradition orale"}}},
    {"tabresi",
     {"Le seigneur du plateau", "Un traité sur le fleuve qui changea son royaume.",
      "Le fleuve donne à qui sait l'écouter, pas à qui le prend.", {"Héritier", "Roi téké", "Le traité"},
      "Royaume téké", {"XIXᵉ siècle", "Archives coloniales"}}},
    {"ruvessa",
     {"La mère des Nso", "Elle quitta tout pour fonder un peuple nouveau.",
      "Là où je pose mon pied, mes enfants prendront racine.", {"Princesse", "Voyageuse", "Fondatrice"},
      "Peuple nso", {"Temps des origines", "Tradition orale"}}},
    {"wenaro",
     {"Le maître du fleuve", "Le héros qui parlait aux esprits du Wouri.",
      "Le fleuve m'a vu naître, il me verra vaincre.", {"Pêcheur", "Piroguier", "Héros"}, "Peuple duala",
      {"Temps des légendes", "Récits du littoral"}}},
    {"zamble",
     {"Le masque qui danse", "Antilope, léopard et crocodile en un seul esprit.",
      "Quand je danse, la forêt et le village ne font qu'un.", {"Forêt", "Masque", "Danse"}, "Tradition guro",
      {"Tradition vivante", "Rites d'initiation"}}},
    {"anansi",
     {"Le tisseur d'histoires", "Petit, rusé et maître de tous les contes.",
      "La ruse du petit vient à bout de la force du grand.", {"Araignée", "Conteur", "Filou"}, "Contes akan",
      {"Temps des contes", "Tradition orale"}}},
    {"anubis",
     {"Le gardien des morts", "Il pèse les cœurs au seuil de l'au-delà.",
      "Ton cœur sera pesé, et la plume dira le vrai.", {"Embaumeur", "Guide", "Juge des âmes"}, "Égypte ancienne",
      {"Antiquité égyptienne", "Textes des pyramides"}}},
    {"shango",
     {"Le maître de la foudre", "Roi d'Oyo devenu le tonnerre des Yoruba.",
      "Que le mensonge tremble quand gronde mon tonnerre.", {"Roi d'Oyo", "Foudre", "Orisha"}, "Tradition yoruba",
      {"Temps des orishas", "Chants et oracles"}}},
    {"oya",
     {"La reine des tempêtes", "Le vent qui change tout, de la vie à la mort.",
      "Je souffle, et le monde ancien laisse place au neuf.", {"Le fleuve", "La tempête", "Le passage"},
      "Tradition yoruba", {"Temps des orishas", "Chants et oracles"}}},
    {"mamiwata",
     {"La dame des eaux", "Beauté, richesse et danger au fil de l'eau.",
      "Respecte les eaux, et les eaux te le rendront.", {"Les flots", "Le miroir", "La sirène"}, "Cultes des côtes",
      {"Tradition vivante", "Récits du littoral"}}},
    {"kasifo",
     {"L'enfant prodige", "Né en parlant, il défia son père et la mort.",
      "Mon chasse-mouches chante, et même la mort recule.", {"Naissance", "Sous la terre", "Le retour"},
      "Épopée nyanga", {"Temps de l'épopée", "Chant des bardes"}}},
}};

// Returns a copy of the record's text. The copy holds only pointers to string literals, which live
// as long as the program, so the caller may keep it. For "oya" the scan passes fifteen records,
// stops at the sixteenth and returns the one with the epithet "La reine des tempêtes".
DossierText get_extra(std::string_view id) {
  // A linear scan is enough for eighteen rows and leaves their order free: moving a record changes
  // no result as long as the ids stay unique.
  for (const DossierRecord& r : DATA)
    if (id == r.id) return r.text;
  // The empty braces pick up the default member initialisers of DossierText, so each pointer is ""
  // and not null. Text code can then read every field without a check; dropping those defaults
  // would break that.
  return {};
}

// Gives the short form, such as "Divinité" for "divinite". The capitals used by
// LoreMenu::kind_label are a separate set, so a new kind has to be added in both places.
const char* kind_label(std::string_view kind) {
  // Matches on the unaccented key, never on the label: "legende" is found, "Légende" is not.
  for (const KindLabel& k : KIND_LABEL)
    if (kind == k.kind) return k.label;
  return "";
}

}  // namespace game::lore_extra
