// XmlDocument against pugixml on one item's gateway answer: the load plus the reads the export
// makes for one item (the record's fields, the SKUs, the pictures, the description). The run
// ends with the ratio of the two times.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "ItemAnswer.h"
#include "api/XmlDocument.h"

namespace {

const char* const kFields[] = {
    "title",      "cid",           "seller_cids", "location/state", "location/city",
    "price",      "num",           "features",    "item_size",      "item_weight",
    "valid_thru", "freight_payer", "ems_fee",     "express_fee",    "post_fee",
    "list_time",  "props",         "modified",    "approve_status", "has_warranty",
    "input_pids", "input_str",     "outer_id",    "property_alias"};
const char* const kSkuFields[] = {"price", "quantity", "outer_id", "properties"};

const std::string& answer() {
    static const std::string bytes = tavelund::bench::itemAnswer();
    return bytes;
}

// The reads of one item, as the export makes them. Returns how many bytes were read.
std::size_t readItem(const tavelund::XmlDocument& document) {
    const std::string item = "item_get_response/item/";
    std::size_t bytes = document.text("@1/msg").size();
    for (const char* field : kFields) {
        bytes += document.text(item + field).size();
    }
    const int skus = document.childCount(item + "skus");
    for (int j = skus; j >= 1; --j) {
        for (const char* field : kSkuFields) {
            bytes += document.text(item + "skus/@" + std::to_string(j) + "/" + field).size();
        }
    }
    bytes += document.text(item + "desc").size();
    const int pictures = document.childCount(item + "item_imgs");
    for (int i = 1; i <= pictures; ++i) {
        bytes += document.text(item + "item_imgs/@" + std::to_string(i) + "/url").size();
    }
    const int propertyPictures = document.childCount(item + "prop_imgs");
    for (int i = 1; i <= propertyPictures; ++i) {
        const std::string prefix = item + "prop_imgs/@" + std::to_string(i);
        bytes += document.text(prefix + "/properties").size();
        bytes += document.text(prefix + "/url").size();
    }
    return bytes;
}

// The elements of the tree at `path`, itself included, reached by child position.
int treeSize(const tavelund::XmlDocument& document, const std::string& path) {
    int size = 1;
    for (int k = 1, children = document.childCount(path); k <= children; ++k) {
        size += treeSize(document, path + "/@" + std::to_string(k));
    }
    return size;
}

int elementCount(pugi::xml_node node) {
    int count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        count += child.type() == pugi::node_element;
    }
    return count;
}

pugi::xml_node nthElement(pugi::xml_node node, int k) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && --k == 0) {
            return child;
        }
    }
    return {};
}

// A path of names below `node`, one child lookup per step.
pugi::xml_node descend(pugi::xml_node node, const char* path) {
    std::string step;
    for (const char* c = path;; ++c) {
        if (*c == '/' || *c == '\0') {
            node = node.child(step.c_str());
            step.clear();
            if (*c == '\0') {
                return node;
            }
        } else {
            step += *c;
        }
    }
}

// The same reads through pugixml, each value copied into a text as the export keeps it.
std::size_t readItem(const pugi::xml_document& document) {
    std::size_t bytes = std::string(document.first_child().child("msg").child_value()).size();
    const pugi::xml_node item = document.child("item_get_response").child("item");
    for (const char* field : kFields) {
        bytes += std::string(descend(item, field).child_value()).size();
    }
    const pugi::xml_node skus = item.child("skus");
    for (int j = elementCount(skus); j >= 1; --j) {
        const pugi::xml_node sku = nthElement(skus, j);
        for (const char* field : kSkuFields) {
            bytes += std::string(sku.child(field).child_value()).size();
        }
    }
    bytes += std::string(item.child("desc").child_value()).size();
    const pugi::xml_node pictures = item.child("item_imgs");
    for (int i = 1, n = elementCount(pictures); i <= n; ++i) {
        bytes += std::string(nthElement(pictures, i).child("url").child_value()).size();
    }
    const pugi::xml_node propertyPictures = item.child("prop_imgs");
    for (int i = 1, n = elementCount(propertyPictures); i <= n; ++i) {
        const pugi::xml_node picture = nthElement(propertyPictures, i);
        bytes += std::string(picture.child("properties").child_value()).size();
        bytes += std::string(picture.child("url").child_value()).size();
    }
    return bytes;
}

void BM_XmlDocument(benchmark::State& state) {
    tavelund::XmlDocument document;  // one per worker, reused for every item
    for (auto _ : state) {
        // main has checked once that the answer loads.
        benchmark::DoNotOptimize(document.load(answer()).ok());
        benchmark::DoNotOptimize(readItem(document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer().size()));
    state.counters["answer_bytes"] = static_cast<double>(answer().size());
}
BENCHMARK(BM_XmlDocument);

void BM_Pugixml(benchmark::State& state) {
    pugi::xml_document document;
    for (auto _ : state) {
        document.load_buffer(answer().data(), answer().size());
        benchmark::DoNotOptimize(readItem(document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(answer().size()));
}
BENCHMARK(BM_Pugixml);

// Prints the usual table and keeps each benchmark's times (the medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                     run.GetAdjustedCPUTime()};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    {
        tavelund::XmlDocument document;
        const tavelund::Status loaded = document.load(answer());
        if (!loaded) {
            std::fprintf(stderr, "the answer does not load: %s\n", loaded.reason().c_str());
            return 1;
        }
        std::printf("answer: %zu bytes, %d nodes, %zu bytes read per item\n", answer().size(),
                    treeSize(document, "@1"), readItem(document));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.times.find("BM_XmlDocument");
    const auto theirs = reporter.times.find("BM_Pugixml");
    if (ours != reporter.times.end() && theirs != reporter.times.end()) {
        // CPU time is the figure to judge: on a shared machine real time carries other load.
        std::printf(
            "ratio XmlDocument / pugixml: %.2f CPU time, %.2f real time (goal: at most 1.5)\n",
            ours->second.cpu / theirs->second.cpu, ours->second.real / theirs->second.real);
    }
    benchmark::Shutdown();
    return 0;
}
