/*
 * Holds the fixed tables behind the lore atlas and the small functions that read them. Links name
 * figures by text; index_of turns such a name into a position in CHARACTERS, and at turns a
 * position into a pointer, or null if there is none. The two results chain, since the -1 of a
 * failed search is a position that at rejects. The timeline side maps years to a 0 to 1 axis and
 * back through two straight pieces that meet at the year 1000, so both directions have to change
 * together. The tables are constant and the functions keep no state, so calls can come in any
 * order.
 */
#include "game/lore/lore_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Stands for a missing year in entries whose era is only words, such as "temps des fondations". It
// is an empty optional instead of 0 because 0 would pass for a real year, so code that reads the
// years has to test for it first.
constexpr std::optional<int> NONE = std::nullopt;
}  // namespace

// Order matters here: the rest of the atlas refers to figures by position, and LoreAtlas::related
// walks the table from the top, so earlier entries win when it fills up with figures of the same
// country or kind. The size in the type must match the rows; with fewer rows, default-filled
// entries would sit at the end and be searched too. An empty key means no fighter, an empty voice
// no recording, an empty iso no single country. Kinds are compared letter for letter, so "legende"
// must keep its spelling without accents. Negative years lie before our era.
const std::array<LoreEntry, 18> LoreData::CHARACTERS = {{
    {"sabreur", "korbelam", "korbelam", "KOR BELAM", "Damel du Cayor", "historique", "SEN", "Sénégal", "Cayor",
     "1842 – 1886", 1842, 1886, 14.8, -16.9, {1.0f, 0.82f, 0.32f},
     "Kor Belam, damel du Cayor, refusa que le chemin de fer des colons traverse son royaume. Cavalier redouté, "
     "il mena la résistance jusqu'à sa mort au combat, en 1886.",
     {"Il s'opposa au chemin de fer qui devait relier Dakar à Saint-Louis.",
      "Son cheval de guerre est resté presque aussi célèbre que lui au Sénégal.",
      "Il tomba les armes à la main en 1886, fidèle à sa terre du Cayor."}},
    {"marekoba", "marekoba", "marekoba", "MAREKOBA TIYEL", "Fondateur de l'empire du Mali", "historique", "MLI",
     "Mali", "Manden", "vers 1217 – 1255", 1217, 1255, 11.9, -8.4, {1.0f, 0.6f, 0.2f},
     "Enfant que l'on disait infirme, Marekoba Tiyel se dressa un jour sur ses jambes et ne plia plus jamais. "
     "Revenu d'exil, il vainquit le roi forgeron en 1235 et fonda l'empire du Mali.",
     {"Les griots chantent encore son épopée, de village en village, au son de la kora.",
      "Après sa victoire de 1235, il réunit les clans du Manden autour d'une même loi.",
      "Il passa de longues années en exil avant de revenir libérer son peuple."}},
    {"pelunari", "pelunari", "pelunari", "PELUNARI VRÉTO", "Roi forgeron du Sosso", "historique", "MLI", "Mali",
     "Sosso", "vers 1180 – 1235", 1180, 1235, 13.0, -7.8, {0.72f, 0.4f, 1.0f},
     "Roi forgeron du Sosso, Pelunari Vréto passait pour un sorcier que nul fer ne pouvait blesser. Maître du "
     "Manden, il fut vaincu en 1235 par Marekoba Tiyel et disparut dans les collines.",
     {"On racontait que sa forteresse abritait des fétiches gardés par des serpents.",
      "Forgeron de naissance, il régnait sur les hommes du fer et sur leurs secrets.",
      "Selon la légende, il ne fut jamais retrouvé après sa défaite de 1235."}},
    {"fadikesso", "", "", "FADI KESSO", "Empereur du Mali", "historique", "MLI", "Mali", "Tombouctou",
     "vers 1280 – 1337", 1280, 1337, 16.8, -3.0, {0.35f, 0.85f, 0.5f},
     "Empereur du Mali au faîte de sa puissance, Fadi Kesso traversa le désert en 1324 avec une caravane chargée "
     "d'or. Il fit de Tombouctou une ville de savants, de livres et de mosquées.",
     {"Son passage au Caire en 1324 fit, dit-on, baisser le cours de l'or pour des années.",
      "Il ramena de son voyage des architectes et des lettrés vers le Sahel.",
      "Sous son règne, Tombouctou devint l'un des grands foyers du savoir en Afrique."}},
    {"samilore", "samilore", "samilore", "SAMILORE", "Princesse guerrière des Mossi", "legende", "BFA",
     "Burkina Faso", "Royaume de Dagomba", "vers le XIIᵉ siècle", 1100, 1180, 12.4, -1.5, {0.95f, 0.35f, 0.3f},
     "Fille d'un roi du Dagomba, Samilore maniait la lance mieux que les guerriers de son père. Lasse qu'on lui "
     "refuse un époux, elle partit seule à cheval et devint la mère légendaire des Mossi.",
     {"Cavalière hors pair, elle conduisait les troupes de son père dès l'adolescence.",
      "Son étalon l'emporta loin du royaume, jusqu'à la hutte d'un chasseur solitaire.",
      "Son fils est honoré comme l'ancêtre fondateur des royaumes mossi."}},
    {"dulvaran", "dulvaran", "dulvaran", "DULVARAN", "Le Roi Requin du Dahomey", "historique", "BEN", "Bénin",
     "Abomey", "1845 – 1906", 1845, 1906, 7.2, 2.0, {0.3f, 0.7f, 1.0f},
     "Roi du Dahomey à Abomey, Dulvaran prit pour emblème le requin, qui ne craint pas la houle. Il tint tête aux "
     "troupes coloniales avant d'être exilé loin de son royaume, qu'il ne revit jamais.",
     {"Ses armées comptaient des régiments de femmes guerrières redoutées.",
      "En 1892, il affronta une colonne française venue conquérir Abomey.",
      "Exilé outre-mer, il ne cessa de réclamer le droit de rentrer chez lui."}},
    {"temiral", "", "", "TEMIRAL", "Reine du Ndongo et du Matamba", "historique", "AGO", "Angola",
     "Ndongo (Kabasa)", "1583 – 1663", 1583, 1663, -9.3, 15.0, {0.9f, 0.5f, 0.85f},
     "Ambassadrice puis reine, Temiral défendit le Ndongo et le Matamba contre les Portugais pendant quarante "
     "ans. Diplomate habile et chef de guerre, elle ne céda jamais sa couronne.",
     {"En 1622, elle négocia la paix à Luanda d'égal à égal avec le gouverneur portugais.",
      "Privée de siège par ses hôtes, elle fit d'un serviteur agenouillé son trône.",
      "Elle mena elle-même ses troupes au combat jusqu'à un âge avancé."}},
    {"borulo", "", "", "BORULO", "Roi des Zoulous", "historique", "ZAF", "Afrique du Sud", "Royaume zoulou",
     "vers 1787 – 1828", 1787, 1828, -28.5, 31.5, {1.0f, 0.45f, 0.2f},
     "Borulo fit d'un petit clan le puissant royaume zoulou. Il réforma l'art de la guerre, arma ses régiments "
     "d'une lance courte et les déploya en cornes de buffle pour encercler l'ennemi.",
     {"Il prit la tête des Zoulous en 1816 et agrandit leur territoire en quelques années.",
      "Ses guerriers combattaient pieds nus pour gagner en vitesse.",
      "Son règne bouleversa toute l'Afrique australe de son temps."}},
    {"tabresi", "", "", "TABRESI", "Roi des Téké", "historique", "COG", "Congo", "Plateau téké", "XIXᵉ siècle",
     1850, 1892, -4.3, 15.3, {0.4f, 0.8f, 0.9f},
     "Souverain du plateau téké, Tabresi régnait sur les rives du grand fleuve Congo. En 1880, il signa avec un "
     "explorateur européen un traité qui allait livrer ses terres aux colons.",
     {"Son titre royal se transmettait avec des objets sacrés gardés au palais.",
      "En 1880, il accorda un territoire sur le fleuve à un explorateur venu de France.",
      "Les Téké étaient réputés pour leur commerce le long du fleuve Congo."}},
    {"ruvessa", "", "", "RUVESSA", "Mère fondatrice des Nso", "legende", "CMR", "Cameroun", "Kumbo",
     "temps des fondations", NONE, NONE, 6.2, 10.7, {0.85f, 0.7f, 0.3f},
     "Princesse partie de son pays natal avec ses fidèles, Ruvessa s'installa sur les hautes terres de Kumbo. "
     "Elle y fonda le peuple nso, qui honore encore sa mémoire.",
     {"Les Nso la vénèrent comme leur mère fondatrice et leur première souveraine.",
      "Selon la tradition, elle enseigna à son peuple l'art de cultiver les hautes terres.",
      "Son souvenir est célébré lors des grandes fêtes royales de Kumbo."}},
    {"wenaro", "", "", "WENARO LA TIBUKÉ", "Héros des Duala", "legende", "CMR", "Cameroun", "Douala",
     "temps des légendes", NONE, NONE, 4.0, 9.7, {0.3f, 0.9f, 0.8f},
     "Héros des Duala, Wenaro la Tibuké voguait sur l'estuaire du Wouri dans sa longue pirogue. La légende dit "
     "qu'il fit alliance avec les esprits des eaux pour protéger les pêcheurs.",
     {"Les courses de pirogues de Douala rappellent encore ses exploits sur le fleuve.",
      "On dit qu'il savait lire l'avenir dans les remous du Wouri.",
      "Son nom est invoqué par les pêcheurs avant de prendre la mer."}},
    {"zamble", "", "", "ZAMBLÉ", "Esprit-masque des Guro", "divinite", "CIV", "Côte d'Ivoire", "Pays guro",
     "tradition ancestrale", NONE, NONE, 7.4, -6.0, {0.95f, 0.3f, 0.25f},
     "Zamblé est un esprit-masque du pays guro, mi-antilope, mi-léopard, aux mâchoires de crocodile. Il sort lors "
     "des grandes fêtes et danse pour unir le village, les ancêtres et la forêt.",
     {"Son masque mêle les traits de l'antilope, du léopard et du crocodile.",
      "Seuls les initiés connaissent l'identité du danseur qui le porte.",
      "Sa danse vive et rythmée accompagne les funérailles et les fêtes du village."}},
    {"anansi", "", "", "ANANSI", "L'araignée rusée", "divinite", "GHA", "Ghana", "Pays akan (Kumasi)",
     "contes akan", NONE, NONE, 6.7, -1.6, {0.95f, 0.8f, 0.2f},
     "Anansi, l'araignée rusée des contes akan, obtint par la ruse toutes les histoires du dieu du ciel. Petit "
     "mais malin, il déjoue les puissants et montre que l'esprit vaut mieux que la force.",
     {"Ses contes ont traversé l'Atlantique et vivent encore aux Caraïbes.",
      "Pour gagner les histoires, il captura un python, un léopard et des frelons.",
      "Chez les Akan, un conte d'Anansi commence souvent par une formule rituelle."}},
    {"anubis", "", "", "ANUBIS", "Dieu à tête de chacal", "divinite", "EGY", "Égypte", "Memphis et Saqqarah",
     "Égypte ancienne", -3000, -30, 29.9, 31.2, {0.3f, 0.8f, 1.0f},
     "Anubis, dieu à tête de chacal, veillait sur les morts de l'Égypte ancienne. Maître de l'embaumement, il "
     "guidait les âmes et pesait leur cœur face à la plume de la vérité.",
     {"Les prêtres embaumeurs portaient parfois un masque de chacal à son image.",
      "Il présidait à la pesée du cœur du défunt dans la salle du jugement.",
      "Son culte était très présent dans les nécropoles de Saqqarah."}},
    {"shango", "", "", "SHANGO", "Orisha du tonnerre", "divinite", "NGA", "Nigeria", "Oyo", "tradition yoruba",
     NONE, NONE, 7.9, 3.9, {1.0f, 0.3f, 0.2f},
     "Shango, orisha du tonnerre et de la foudre, fut selon la tradition un roi d'Oyo au tempérament de feu. "
     "Armé de sa hache double, il punit le mensonge et l'injustice par l'éclair.",
     {"Sa hache à deux lames est son emblème le plus connu.",
      "Ses fidèles l'honorent au son des tambours bata.",
      "Son culte a gagné le Brésil et Cuba avec la diaspora yoruba."}},
    {"oya", "", "", "OYA", "Orisha des vents et du fleuve Niger", "divinite", "NGA", "Nigeria", "Fleuve Niger",
     "tradition yoruba", NONE, NONE, 7.8, 6.7, {0.7f, 0.4f, 1.0f},
     "Oya, orisha des vents, des tempêtes et du fleuve Niger, est la compagne guerrière de Shango. Gardienne du "
     "passage entre les vivants et les morts, elle souffle le changement sur le monde.",
     {"Dans la langue yoruba, le fleuve Niger porte son nom.",
      "Elle brandit un chasse-mouches et un sabre au cœur de la tempête.",
      "On l'invoque pour traverser les grands bouleversements de la vie."}},
    {"mamiwata", "", "", "MAMI WATA", "Esprit des eaux", "divinite", "", "Golfe de Guinée",
     "Côtes d'Afrique de l'Ouest", "tradition ancestrale", NONE, NONE, 4.4, 3.2, {0.2f, 0.9f, 0.85f},
     "Mami Wata, esprit des eaux, apparaît mi-femme, mi-poisson, un serpent enroulé sur les épaules. Elle accorde "
     "beauté et richesse à ceux qui la respectent, mais punit les imprudents.",
     {"Son culte s'étend sur toutes les côtes du golfe de Guinée et au-delà.",
      "Ses fidèles lui offrent des parfums, des miroirs et des boissons sucrées.",
      "On la dit capable d'entraîner les nageurs vers son royaume sous les flots."}},
    {"kasifo", "", "", "KASIFO", "Héros de l'épopée nyanga", "legende", "COD", "RD Congo", "Pays nyanga (Kivu)",
     "épopée orale", NONE, NONE, -1.5, 28.0, {0.4f, 0.9f, 0.4f},
     "Né en parlant, un chasse-mouches magique à la main, Kasifo échappa à la colère de son père. Héros de "
     "l'épopée nyanga, il traversa le monde souterrain et revint régner avec sagesse.",
     {"Son chasse-mouches enchanté pouvait ramener les morts à la vie.",
      "Il affronta son propre père, qui avait tenté de le faire périr.",
      "Son épopée est chantée et dansée par les bardes du Kivu pendant des jours."}},
}};

// Each end may be an id or a fighter key: "korbelam" is the key of the entry whose id is
// "sabreur", and both lead to position 0. Direction has no meaning, so list a pair once; a second
// row for it would give the same figure two cards. Row order is card order: marekoba shows
// pelunari first and fadikesso second, and with only two cards asked for, nothing else gets in. A
// misspelt name raises no error, the link just never appears.
const std::array<LoreLink, 5> LoreData::LINKS = {{
    {"marekoba", "pelunari", "Leur rivalité, tranchée en 1235"},
    {"marekoba", "fadikesso", "L'empire du Mali"},
    {"shango", "oya", "Un couple divin"},
    {"korbelam", "dulvaran", "Deux rois face aux colonisateurs"},
    {"dulvaran", "temiral", "Résister à la conquête"},
}};

// Kept in rising order of year. Every year here also appears in the texts of the figure concerned,
// for instance 1235 in Marekoba Tiyel's story and 1892 in Dulvaran's facts, so a corrected date
// must be changed in both tables. All seven fall after 1000 and so land on the wide part of the
// axis.
const std::array<LoreEvent, 7> LoreData::EVENTS = {{
    {1235, "Marekoba Tiyel bat Pelunari Vréto et fonde l'empire du Mali."},
    {1324, "Fadi Kesso part en pèlerinage avec une caravane d'or."},
    {1622, "Temiral négocie la paix à Luanda face aux Portugais."},
    {1816, "Borulo prend la tête du royaume zoulou."},
    {1880, "Tabresi signe un traité sur les rives du fleuve Congo."},
    {1886, "Kor Belam tombe au combat en défendant le Cayor."},
    {1892, "Dulvaran résiste à l'invasion française du Dahomey."},
}};

// Gives the centuries before 1000 only the first tenth of the axis and everything later the other
// nine tenths; on an even scale, an entry as old as Anubis at -3000 would squeeze the rest
// together. Both formulas give 0.1 at the year 1000, so there is no jump. A year halfway between
// 1000 and YEAR_MAX gives 0.1 + 0.9 * 0.5 = 0.55. Years beyond either end stick to 0 or 1.
// YEAR_MIN must stay below 1000 and YEAR_MAX above it, or the divisions break down.
double LoreData::year_to_t(double y) {
  if (y < 1000) return 0.1 * std::clamp((y - YEAR_MIN) / (1000.0 - YEAR_MIN), 0.0, 1.0);
  return 0.1 + 0.9 * std::clamp((y - 1000) / (YEAR_MAX - 1000.0), 0.0, 1.0);
}

// The inverse of year_to_t, with the same break: 0 gives YEAR_MIN, 0.1 gives 1000 and 0.55 the
// year halfway from there to YEAR_MAX. Unlike year_to_t it does not clamp, so a t outside 0 to 1
// gives a year beyond the ends. Going there and back therefore returns the same year, up to
// rounding, only for years within the range.
double LoreData::t_to_year(double t) {
  if (t < 0.1) return YEAR_MIN + (1000.0 - YEAR_MIN) * t / 0.1;
  return 1000 + (YEAR_MAX - 1000.0) * (t - 0.1) / 0.9;
}

// Cuts the fraction off towards zero instead of rounding, so 1235.9 is shown as "1235" and a label
// changes only once the next full year is reached.
std::string LoreData::year_label(double y) {
  // Converting NaN or an infinity to int is undefined, and the clamp below would not catch NaN, so
  // both end here as an empty label.
  if (!std::isfinite(y)) return "";
  // Far outside any year the tables hold; kept inside an int before the cast.
  const double whole = std::trunc(std::clamp(y, -1e9, 1e9));
  // The clamp limits the number to ten digits, and the suffix adds ten characters, so the longest
  // label needs 21 bytes with its terminator.
  char buf[32];
  // The suffix takes the place of the minus sign, hence the negation: -3000 becomes "3000 av.
  // J.-C.".
  if (y < 0)
    std::snprintf(buf, sizeof buf, "%d av. J.-C.", static_cast<int>(-whole));
  else
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(whole));
  return buf;
}

// Scans from the top and returns the first entry whose id or key equals the text exactly, capitals
// included. Ids and keys thus share one set of names: a new key equal to the id of an earlier
// entry would lead to that earlier one. Each call walks the table, and related makes two calls per
// link, which is fine for a list this short.
int LoreData::index_of(std::string_view id) {
  for (std::size_t i = 0; i < CHARACTERS.size(); ++i) {
    const LoreEntry& e = CHARACTERS[i];
    // An empty key means "no fighter", never a match for "".
    if (id == e.id || (*e.key != '\0' && id == e.key)) return static_cast<int>(i);
  }
  // Callers may hand this straight to at, as related does, and test just the pointer for null.
  return -1;
}

// The pointer leads into the constant table, so it stays valid while the program runs and must not
// be freed. With 18 entries, at(17) is kasifo and at(18) is null.
const LoreEntry* LoreData::at(int index) {
  // The negative test comes before the cast to size_t, which would turn -1 into a huge position.
  // Null is how goto_entry, play_voice and incarnate learn that there is no such figure.
  if (index < 0 || index >= static_cast<int>(CHARACTERS.size())) return nullptr;
  return &CHARACTERS[static_cast<std::size_t>(index)];
}

}  // namespace game
